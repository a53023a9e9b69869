#ifdef __EMSCRIPTEN__
#include "platform/web/web_picker.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/file_picker.h"
#include "platform/web/web_page.h"

namespace bd::web {

namespace {

// Opens the picker. The browser lets a page open it only soon after the player's tap, which the
// frame that handles the tap is. The files are read once all are picked and written under
// `folder`; their paths then wait in Module.beatduelPicked.
EM_JS(void, OpenPickerJs, (const char* folderPtr, const char* acceptPtr), {
    const folder = UTF8ToString(folderPtr);
    let input = Module.beatduelPickerInput;
    if (!input) {
        input = document.createElement('input');
        input.type = 'file';
        input.multiple = true;
        input.id = 'beatduel-import';
        input.style.display = 'none';
        document.body.appendChild(input);
        Module.beatduelPickerInput = input;
    }
    input.accept = UTF8ToString(acceptPtr);
    input.value = '';
    input.onchange = async () => {
        const files = Array.from(input.files || []);
        if (files.length === 0) return;
        try { FS.mkdirTree(folder); } catch (e) {}
        const paths = [];
        for (const file of files) {
            // A name only: no folder of the player's machine comes along.
            const name = file.name.split('/').join('_').split(String.fromCharCode(92)).join('_');
            FS.writeFile(folder + '/' + name, new Uint8Array(await file.arrayBuffer()));
            paths.push(folder + '/' + name);
        }
        Module.beatduelPicked = (Module.beatduelPicked || []).concat(paths);
    };
    input.click();
});

// The paths picked so far, one a line, into `out`; their length in bytes (0: none yet). When
// `size` is too small nothing is taken.
EM_JS(int, TakePickedJs, (char* out, int size), {
    const picked = Module.beatduelPicked || [];
    if (picked.length === 0) return 0;
    const text = picked.join(String.fromCharCode(10));
    const bytes = lengthBytesUTF8(text);
    if (bytes + 1 > size) return -(bytes + 1);
    stringToUTF8(text, out, size);
    Module.beatduelPicked = [];
    return bytes;
});

class PagePicker final : public FilePicker::Source {
public:
    void Open(const std::filesystem::path& folder, const std::string& accept) override {
        OpenPickerJs(folder.c_str(), accept.c_str());
    }
    std::optional<std::vector<std::filesystem::path>> Take() override {
        std::vector<char> buf(64 * 1024);
        int n = TakePickedJs(buf.data(), static_cast<int>(buf.size()));
        if (n < 0) {
            buf.resize(static_cast<size_t>(-n));
            n = TakePickedJs(buf.data(), static_cast<int>(buf.size()));
        }
        if (n <= 0) return std::nullopt;
        std::vector<std::filesystem::path> out;
        std::string text(buf.data(), static_cast<size_t>(n));
        size_t at = 0;
        while (at <= text.size()) {
            const size_t nl = text.find('\n', at);
            const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            if (!line.empty()) out.emplace_back(line);
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return out;
    }
    void FilesChanged(const std::vector<std::filesystem::path>& folders) override { KeepSaved(folders); }
};

}  // namespace

void InstallFilePicker() { FilePicker::Set(std::make_shared<PagePicker>()); }

}  // namespace bd::web
#endif
