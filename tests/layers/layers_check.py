#!/usr/bin/env python3
"""Checks the include graph of src/ against the libraries of src/CMakeLists.txt.

  layers_check.py SRC_DIR

Fails (status 1, one line per problem) when
  - a circle of files includes itself (a.h -> b.h -> a.h, or through longer paths), or
  - a library's DEPENDS (and SEES) names a library none of its files include, or leaves out one
    they do. Where a folder's line differs between builds, the last one is checked.
The build already refuses an include running up the layers (a library sees only the headers of
what it names); this keeps the names honest in the other direction too.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FOLDER = re.compile(r'^\s*beatduel_folder\((\w+)\s+([\w/]+)([^)]*)\)', re.M)


def libraries(src):
    """name -> (folder, named DEPENDS) from src/CMakeLists.txt."""
    text = open(os.path.join(src, 'CMakeLists.txt')).read()
    out = {}
    for name, folder, rest in FOLDER.findall(text):
        words = rest.split()
        deps = []
        for keyword in ('DEPENDS', 'SEES'):  # linked, or headers only
            if keyword in words:
                for w in words[words.index(keyword) + 1:]:
                    if w.isupper():
                        break
                    deps.append(w)
        out[name] = (folder, set(deps))
    return out


def main():
    src = sys.argv[1]
    libs = libraries(src)
    # Which library publishes each include name, and each library's own files.
    owner, files_of = {}, {}
    for name, (folder, _) in libs.items():
        d = os.path.join(src, folder)
        own = [os.path.join(d, f) for f in sorted(os.listdir(d)) if f.endswith(('.h', '.cpp'))]
        files_of[name] = own
        prefix = 'platform' if folder.startswith('platform/') and folder.count('/') == 1 and \
            folder.split('/')[1] in ('core', 'io', 'sdk') else folder
        for f in own:
            if f.endswith('.h'):
                owner[prefix + '/' + os.path.basename(f)] = (name, f)
    problems = []
    graph = {}
    for name, own in files_of.items():
        used = set()
        for f in own:
            incs = INCLUDE.findall(open(f, encoding='utf-8').read())
            graph[f] = [owner[i][1] for i in incs if i in owner]
            used |= {owner[i][0] for i in incs if i in owner}
        used.discard(name)
        named = libs[name][1]
        for extra in sorted(named - used):
            problems.append(f'{name}: DEPENDS names {extra}, which none of its files include')
        for missing in sorted(used - named):
            problems.append(f'{name}: its files include {missing}, which DEPENDS leaves out')
    # Circles of files.
    state = {}

    def visit(f, path):
        state[f] = 1
        path.append(f)
        for g in graph.get(f, []):
            if state.get(g) == 1:
                circle = path[path.index(g):] + [g]
                problems.append('include circle: ' + ' -> '.join(os.path.relpath(x, src) for x in circle))
            elif not state.get(g):
                visit(g, path)
        path.pop()
        state[f] = 2

    sys.setrecursionlimit(100000)
    for f in sorted(graph):
        if not state.get(f):
            visit(f, [])
    for p in problems:
        print(p)
    print(f'{len(graph)} files of {len(libs)} libraries checked, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
