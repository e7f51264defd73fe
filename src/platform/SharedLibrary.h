#pragma once
// A shared library opened when it is first needed rather than when the program starts. The movie
// player and the audio output bring in hundreds of libraries (codecs, filters, audio servers) that most
// sessions never touch; opening them lazily keeps them out of the program's start.
//
// A library, once open, stays open for the rest of the program: the ones opened this way run threads
// and register handlers that must not outlive their code.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tavrine {

class SharedLibrary {
public:
    // Opens `name` (a file name the dynamic linker looks up, such as "libmpv.so.2"). When it cannot be
    // opened, `isOpen()` is false and `error()` names the library and gives the linker's reason
    // ("libx.so.1 could not be loaded: libx.so.1: cannot open shared object file: ...").
    explicit SharedLibrary(std::string name);

    bool isOpen() const { return handle_ != nullptr; }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

    // Resolves `symbol` into `slot`; false, with the reason in `error()`, when the library lacks it.
    template <class Function> bool resolve(const char* symbol, Function*& slot) {
        slot = reinterpret_cast<Function*>(address(symbol));
        return slot != nullptr;
    }

private:
    void* address(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    std::string error_;
};

// The table of functions `Table` of the library `name`, filled by `fill`: opened on the first call for
// that name and kept for the rest of the program. nullptr, with what went wrong in `reason`, when the
// library cannot be opened or lacks a function; a failure is tried again on the next call.
template <class Table>
const Table* openFunctionTable(const std::string& name, bool (*fill)(SharedLibrary&, Table&),
                               std::string& reason) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Table>> opened;
    const std::lock_guard lock(mutex);
    if (auto found = opened.find(name); found != opened.end())
        return found->second.get();
    SharedLibrary library(name);
    auto table = std::make_unique<Table>();
    if (!library.isOpen() || !fill(library, *table)) {
        reason = library.error();
        return nullptr;
    }
    return (opened[name] = std::move(table)).get();
}

} // namespace tavrine
