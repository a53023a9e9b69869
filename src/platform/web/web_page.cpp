#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#include "platform/web/web_fetch.h"
#include "platform/web/web_picker.h"

#include <emscripten.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd::web {

namespace {

// Mounts IndexedDB-backed storage at `dir` and fills it from the database. Returns 1 when the
// folder is kept, 0 when the browser offers no IndexedDB (or refuses it) and the folder lives
// in memory only; the reason goes to `why` (at most `whySize` bytes).
EM_ASYNC_JS(int, MountSaved, (const char* dirPtr, char* why, int whySize), {
    const dir = UTF8ToString(dirPtr);
    FS.mkdir(dir);
    const fail = (message) => { stringToUTF8(String(message), why, whySize); return 0; };
    // A page whose storage is blocked throws on the very reading of `indexedDB` (SecurityError).
    let idb;
    try {
        idb = typeof indexedDB === 'undefined' ? null : indexedDB;
    } catch (e) {
        return fail(e.message || e);
    }
    if (!idb) return fail('this browser has no IndexedDB');
    // The database opened once here first: a refusal then reads as the browser's own reason
    // (IDBFS reports a failed open without it).
    const refused = await new Promise((resolve) => {
        let request;
        try {
            request = idb.open(dir);
        } catch (e) {
            return resolve(e.message || String(e));
        }
        request.onsuccess = () => { request.result.close(); resolve(null); };
        request.onerror = (e) => {
            e.preventDefault();
            resolve((request.error && request.error.message) || 'the browser refused to open its storage');
        };
    });
    if (refused) return fail(refused);
    // IDBFS hears of a failed write only through handlers that pass no error on, so a copy the
    // browser aborts (storage full, or refused in private browsing) would never call back and
    // the game would wait for ever: the transaction each copy makes reports its abort.
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
        const db = src.type === 'remote' ? src.db : dst.db;
        let called = false;
        const once = (e) => { if (!called) { called = true; callback(e); } };
        const transaction = db.transaction;
        db.transaction = function() {
            db.transaction = transaction;
            const t = transaction.apply(this, arguments);
            t.addEventListener('abort', () => once(new Error((t.error && t.error.message) || 'the browser aborted the write')));
            return t;
        };
        try {
            reconcile(src, dst, once);
        } finally {
            db.transaction = transaction;
        }
    };
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        return fail(e);
    }
    const error = await new Promise((resolve) => FS.syncfs(true, resolve));
    if (error) {
        try { FS.unmount(dir); } catch (e) {}
        return fail(error.message || error);
    }
    return 1;
});

// Writes what changed under the saved folder to IndexedDB and waits until the database has
// taken it. Returns 0 on success, else the error's text in `why`. The page counts the copies
// tried (`Module.beatduelSaveAttempts`) and those done (`Module.beatduelSaves`).
EM_ASYNC_JS(int, SyncSaved, (char* why, int whySize), {
    Module.beatduelSaveAttempts = (Module.beatduelSaveAttempts || 0) + 1;
    const error = await new Promise((resolve) => FS.syncfs(false, resolve));
    if (!error) {
        Module.beatduelSaves = (Module.beatduelSaves || 0) + 1;
        return 0;
    }
    stringToUTF8(String(error.message || error), why, whySize);
    return 1;
});

// Writes only `folders` (one a line, each inside the saved folder `dir`) and the folders above
// them to IndexedDB, under the save's lock: what this tab has inside them and differs from the
// stored copy is written, what is stored inside them and this tab no longer has (a replaced
// song's old files) is removed, and nothing else is touched. A copy of the whole folder would put
// the rest of this tab's copy (its progress as it read it, perhaps before another tab saved, and
// without the songs other tabs imported since) over what is stored. Returns 0, or 1 with the
// error's text in `why`.
EM_ASYNC_JS(int, SyncSavedFolders, (const char* dirPtr, const char* foldersPtr, char* why, int whySize), {
    const dir = UTF8ToString(dirPtr);
    const folders = UTF8ToString(foldersPtr).split(String.fromCharCode(10)).filter((f) => f.length > 0);
    Module.beatduelSaveAttempts = (Module.beatduelSaveAttempts || 0) + 1;
    let release = null;
    if (navigator.locks && navigator.locks.request) {
        await new Promise((held) => {
            navigator.locks.request('beatduel-save', () => new Promise((r) => { release = r; held(); }));
        });
    }
    try {
        const above = new Set();
        for (const f of folders)
            for (let p = f.substring(0, f.lastIndexOf('/')); p.length > dir.length; p = p.substring(0, p.lastIndexOf('/')))
                above.add(p);
        const inside = (p) => above.has(p) || folders.some((f) => p === f || p.startsWith(f + '/'));
        const only = (set) => {
            const entries = {};
            for (const key of Object.keys(set.entries)) if (inside(key)) entries[key] = set.entries[key];
            return Object.assign({}, set, { entries: entries });
        };
        const mount = FS.lookupPath(dir).node.mount;
        const error = await new Promise((resolve) => IDBFS.getLocalSet(mount, (e, local) => {
            if (e) return resolve(e);
            IDBFS.getRemoteSet(mount, (e2, remote) => {
                if (e2) return resolve(e2);
                IDBFS.reconcile(only(local), only(remote), resolve);
            });
        }));
        if (!error) {
            Module.beatduelSaves = (Module.beatduelSaves || 0) + 1;
            return 0;
        }
        stringToUTF8(String(error.message || error), why, whySize);
        return 1;
    } catch (e) {
        stringToUTF8(String(e.message || e), why, whySize);
        return 1;
    } finally {
        if (release) release();
    }
});

// Another tab of the page may have written the save since this one read it: before a change,
// this tab takes the save's lock (a Web Lock, held across tabs until ReleaseSaveLock) and reads
// the folder back from IndexedDB, so the change is made on the latest save and the copy written
// after it carries every tab's progress. Returns 0, or 1 with the reason in `why` when the
// folder could not be read back (the change is then made on what this tab has).
EM_ASYNC_JS(int, TakeSaveLockAndRefresh, (char* why, int whySize), {
    if (navigator.locks && navigator.locks.request) {
        await new Promise((held) => {
            navigator.locks.request('beatduel-save', () => new Promise((release) => {
                Module.beatduelReleaseSave = release;
                held();
            }));
        });
    }
    const error = await new Promise((resolve) => FS.syncfs(true, resolve));
    if (!error) return 0;
    stringToUTF8(String(error.message || error), why, whySize);
    return 1;
});

EM_JS(void, ReleaseSaveLock, (), {
    const release = Module.beatduelReleaseSave;
    Module.beatduelReleaseSave = null;
    if (release) release();
});

// Also keeps the page's frame figures: how long each frame's work took (from the end of one
// wait to the start of the next) and when each frame began.
EM_ASYNC_JS(void, NextAnimationFrame, (), {
    const figures = Module.frameFigures || (Module.frameFigures = { work: [], starts: [] });
    if (figures.resumed !== undefined) figures.work.push(performance.now() - figures.resumed);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    figures.resumed = performance.now();
    figures.starts.push(figures.resumed);
    if (figures.work.length > 100000) { figures.work.splice(0, 50000); figures.starts.splice(0, 50000); }
});

EM_JS(void, TellPage, (const char* what, const char* text), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(what), UTF8ToString(text));
});

// The page keeps `Module.safeArea` ({left, top, right, bottom} in CSS pixels) up to date.
EM_JS(void, ReadSafeArea, (int drawableW, int drawableH, int* out), {
    const a = Module.safeArea || {};
    const c = Module.canvas;
    const kx = c && c.clientWidth > 0 ? drawableW / c.clientWidth : 1;
    const ky = c && c.clientHeight > 0 ? drawableH / c.clientHeight : 1;
    const px = (v, k) => Math.max(0, Math.round((Number(v) || 0) * k));
    HEAP32[(out >> 2) + 0] = px(a.left, kx);
    HEAP32[(out >> 2) + 1] = px(a.top, ky);
    HEAP32[(out >> 2) + 2] = px(a.right, kx);
    HEAP32[(out >> 2) + 3] = px(a.bottom, ky);
});

EM_JS(void, WriteGameArea, (int x, int y, int w, int h, int dw, int dh), {
    Module.gameArea = { x: x, y: y, w: w, h: h, drawableW: dw, drawableH: dh };
});

EM_JS(void, PageDrawingScale, (int scale), {
    if (!Module.drawingScaleFromPage) Module.drawingScale = scale;
});

EM_JS(int, PageAskedToTurn, (), { return Module.askedToTurn && Module.askedToTurn() ? 1 : 0; });

EM_JS(void, PageResumeSound, (), { if (Module.resumeSound) Module.resumeSound(); });

bool persisted = false;
bool syncFailedSaid = false;

}  // namespace

void StartPage() {
    char why[256] = {};
    persisted = MountSaved(kSaveDir, why, sizeof why) == 1;
    const std::string cannotUse = std::string("the browser's storage cannot be used (") + why + ")";
    if (!persisted) Log::Warn("progress will not be kept after this page is closed: " + cannotUse);
    Store::SetDataDir(kSaveDir);
    // The game tells the player too, once, as for a save file that cannot be written.
    if (!persisted) Store::SetDataDirProblem(Store::Trouble::StorageRefused, cannotUse);
    StartFetching();
    InstallFilePicker();
    Store::SetAfterWrite([] {
        if (!persisted) return;
        char error[256] = {};
        if (SyncSaved(error, sizeof error) != 0 && !syncFailedSaid) {
            // Once: a full or refused storage fails every write alike. The game goes on, as
            // when the storage cannot be used at all.
            syncFailedSaid = true;
            const std::string refused = std::string("the browser's storage refused it (") + error + ")";
            Log::Warn("progress will not be kept after this page is closed: " + refused);
            Store::Instance().ReportProblem(Store::Trouble::StorageRefused, refused);
        }
    });
    // Two tabs of the page share one save: each change is made under the save's lock on the
    // folder as the other tabs left it (see TakeSaveLockAndRefresh).
    Store::SetWriteGuard(
        [] {
            if (!persisted || syncFailedSaid) return;
            char error[256] = {};
            if (TakeSaveLockAndRefresh(error, sizeof error) != 0)
                Log::Warn(std::string("the save could not be read back before a change: ") + error);
        },
        [] {
            if (persisted) ReleaseSaveLock();
        });
}

void KeepSaved(const std::vector<std::filesystem::path>& folders) {
    if (!persisted) return;
    const std::filesystem::path save = kSaveDir;
    std::string list;
    for (const std::filesystem::path& f : folders) {
        std::string p = f.lexically_normal().string();
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        if (p.rfind(save.string() + "/", 0) != 0) {
            Log::Warn("not kept in the browser's storage: " + p + " is outside the saved folder");
            continue;
        }
        list += p + "\n";
    }
    if (list.empty()) return;
    char error[256] = {};
    if (SyncSavedFolders(kSaveDir, list.c_str(), error, sizeof error) != 0)
        Log::Warn(std::string("your songs will not be kept after this page is closed: the browser's storage refused them (") +
                  error + ")");
}

void WaitForAnimationFrame() { NextAnimationFrame(); }

void Tell(const char* what, const std::string& text) { TellPage(what, text.c_str()); }

bool AskedToTurn() { return PageAskedToTurn() != 0; }

void SetDrawingScale(int scale) { PageDrawingScale(scale); }

void ResumeSound() { PageResumeSound(); }

Insets SafeArea(int drawableW, int drawableH) {
    int v[4] = {};
    ReadSafeArea(drawableW, drawableH, v);
    return {v[0], v[1], v[2], v[3]};
}

void TellGameArea(int x, int y, int w, int h, int drawableW, int drawableH) { WriteGameArea(x, y, w, h, drawableW, drawableH); }

}  // namespace bd::web

// What the page (its tests) can read between frames: the clock, and of an object by name
// whether an active one is there, its widget rectangle in reference pixels, a slider's value and
// a text's words.
// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* beatduel_probe(const char* name) {
    static std::string out;
    const std::string clock = "\"time\": " + std::to_string(bd::Time::time) + ", \"unscaledTime\": " +
                              std::to_string(bd::Time::unscaledTime) + ", \"timeScale\": " +
                              std::to_string(bd::Time::timeScale) + ", \"frames\": " + std::to_string(bd::Time::frameCount);
    const bd::GameObject* obj = bd::Engine::Get().Find(name ? name : "");
    if (!obj) {
        out = "{\"found\": false, " + clock + "}";
        return out.c_str();
    }
    const bd::Rect r = bd::WidgetRect(*obj);
    out = "{\"found\": true, " + clock + ", \"rect\": [" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
          std::to_string(r.w) + ", " + std::to_string(r.h) + "]";
    if (const auto* slider = obj->GetComponent<bd::Slider>()) out += ", \"value\": " + std::to_string(slider->Value());
    if (const auto* text = obj->GetComponent<bd::Text>()) {
        out += ", \"text\": \"";
        for (const char c : text->text) {
            if (c == '"' || c == '\\') out += '\\';
            if (static_cast<unsigned char>(c) < 0x20) out += c == '\n' ? "\\n" : " ";
            else out += c;
        }
        out += "\"";
    }
    out += "}";
    return out.c_str();
}
#endif
