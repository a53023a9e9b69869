#!/usr/bin/env python3
"""Writes the game's pictures: assets/art/<group>/<name>.svg and the manifest assets/art/pictures.json.

    tools/art/make_art.py            write every picture and the manifest
    tools/art/make_art.py --check    exit 1 when a written file differs from what would be written
    tools/art/make_art.py --glyphs DIR
                                     write each stroke and dot of every glyph of the font, at every
                                     size the pictures draw lettering at, as its own picture in DIR,
                                     and DIR/glyphs.txt listing them (the glyph check rasterizes them)

Standard library only; the output is deterministic, so the files under assets/art are the
generator's output and are committed with it.
"""
import json
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import font        # noqa: E402
import svg as svgw  # noqa: E402
import ui          # noqa: E402
import characters  # noqa: E402
import stages      # noqa: E402
import letters     # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ART = os.path.join(ROOT, "assets", "art")


def all_pictures():
    out = []
    out += ui.lane_pictures()
    out += ui.battle_pictures()
    out += characters.pictures()
    out += stages.pictures()
    out += ui.menu_pictures()
    out += ui.title_pictures()
    out += ui.dialogue_boxes()
    out += letters.pictures()
    names = [n for n, _, _ in out]
    dupes = {n for n in names if names.count(n) > 1}
    if dupes:
        raise SystemExit(f"duplicate picture names: {sorted(dupes)}")
    return out


def build():
    files = {}
    rows = []
    for name, group, svg in all_pictures():
        rel = f"{group}/{name}.svg"
        files[rel] = svg.render()
        row = {"name": name, "file": rel, "width": svg.width, "height": svg.height}
        if svg.decorations:
            row["decorations"] = svg.decorations
        rows.append(json.dumps(row))
    # one picture a line, so that a change to the list reads well in a diff
    files["pictures.json"] = ('{\n "referenceResolution": [1280, 720],\n "pictures": [\n  '
                              + ",\n  ".join(rows) + "\n ]\n}\n")
    files["lettering.json"] = letters.metrics()
    for name, svg in characters.app_icons():
        files[f"app/{name}.svg"] = svg.render()
    return files


def write_glyphs(folder):
    """One picture per glyph part and size; glyphs.txt has a line per picture:
    "<glyph code point> <size> <part> <file> <width> <height> <area it should paint>"."""
    all_pictures()  # fills font.DRAWN_SIZES
    os.makedirs(folder, exist_ok=True)
    lines = []
    for size in sorted(font.DRAWN_SIZES):
        for ch, part, d, w, h, sw, area in font.glyph_parts(size):
            s = svgw.Svg(w, h)
            s.path(d, None, svgw.INK, sw)
            name = f"glyph-{ord(ch)}-{svgw.num(size)}-{part}.svg"
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(s.render())
            lines.append(f"{ord(ch)} {svgw.num(size)} {part} {name} {w} {h} {area:.1f}")
    with open(os.path.join(folder, "glyphs.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote {len(lines)} glyph parts at {len(font.DRAWN_SIZES)} sizes to {folder}")
    return 0


def main(argv):
    if "--glyphs" in argv:
        i = argv.index("--glyphs")
        if i + 1 >= len(argv):
            print("--glyphs needs a folder", file=sys.stderr)
            return 2
        return write_glyphs(argv[i + 1])
    check = "--check" in argv
    files = build()
    stale = []
    for rel, text in files.items():
        path = os.path.join(ART, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    # files under assets/art that the generator no longer writes
    for dirpath, _, names in os.walk(ART):
        for n in names:
            rel = os.path.relpath(os.path.join(dirpath, n), ART).replace(os.sep, "/")
            if rel.endswith(".svg") and rel not in files:
                if check:
                    stale.append(rel)
                else:
                    os.remove(os.path.join(dirpath, n))
    if check:
        if stale:
            print("out of date: " + ", ".join(sorted(stale)))
            return 1
        print(f"{len(files) - 2} pictures are up to date")
        return 0
    total = sum(len(t.encode()) for t in files.values())
    print(f"wrote {len(files) - 2} pictures, the manifest and the lettering, {total / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
