#pragma once
// Shared by the export tests: cue rows, a folder of the test's own, and the independent readers of
// export_check.py (mido for MIDI files, Python's csv module for CSV files).

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "support/TestFolder.h"

namespace tavrine::exporttest {

using testing::TestFolder;

inline CueRow cueRow(int64_t mxIn, int64_t mxOut, const std::string& id, const std::string& mxInTc = "",
                     const std::string& mxOutTc = "") {
    CueRow r(cue::CellCount);
    r[cue::MxInFrames] = text::frameText(mxIn);
    r[cue::MxOutFrames] = text::frameText(mxOut);
    r[cue::MxInTc] = mxInTc;
    r[cue::MxOutTc] = mxOutTc;
    r[cue::CueId] = id;
    r[cue::SpFrames] = "0";
    r[cue::HasSp] = "noSp";
    r[cue::MxType] = "cU";
    r[cue::EventCount] = "2";
    return r;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The interpreter that has mido: the one on PATH, else the system's (where Debian's python3-mido is).
inline std::string pythonWithMido() {
    static const std::string found = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(candidate) + " -c 'import mido' >/dev/null 2>&1").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return found;
}

struct ScriptRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string output;
};

// A folder that takes no new file while this lives: its write permission is taken away and, where that
// does not stop this process (root), it is made immutable. `ok()` is false when neither works here.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        if (!takesFiles())
            return;
        setImmutable(true);
        immutable_ = true;
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            setImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool ok() const { return !takesFiles(); }

private:
    bool takesFiles() const {
        const std::string probe = folder_ + "/.probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    void setImmutable(bool on) const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    std::string folder_;
    bool immutable_ = false;
};

// Runs export_check.py `kind` on `path`; `arguments` (plain words) follow the path.
inline ScriptRun readBack(const std::string& kind, const std::string& path,
                          const std::string& arguments = "") {
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "export_check.py").string();
    ScriptRun run;
    const std::string python = pythonWithMido();
    FILE* pipe =
        popen((python + " '" + script + "' " + kind + " '" + path + "' " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

// Skips the test, saying why, when no interpreter with mido is there (`make test` installs one).
#define TAVRINE_NEED_PYTHON_READERS()                                                                        \
    do {                                                                                                     \
        if (::tavrine::exporttest::pythonWithMido().empty())                                                 \
            GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido); "                    \
                            "scripts/install-deps.sh installs it";                                           \
    } while (0)

// A text as Python's json.dumps writes it with ensure_ascii.
inline std::string jsonText(const std::string& utf8) {
    std::string out = "\"";
    char buffer[8];
    for (char16_t c : AttributedString::toUtf16(utf8)) {
        switch (c) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c > 0x7E) {
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

inline std::string jsonRow(const std::vector<std::string>& fields) {
    std::string out = "[";
    for (size_t i = 0; i < fields.size(); ++i)
        out += (i ? ", " : "") + jsonText(fields[i]);
    return out + "]";
}

} // namespace tavrine::exporttest
