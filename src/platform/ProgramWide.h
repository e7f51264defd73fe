#pragma once
// The program keeps one instance of each model (sOTO, sNA, tNA, ...), reached by name from every
// window. Closing a document and every test fixture empty them all with one call, so each instance
// registers how it is emptied when it is defined.

#include <functional>
#include <string>

namespace tavrine {

// Registers a reset step; returns true so that it can initialise an inline flag.
bool registerProgramWide(const char* name, std::function<void()> reset);

// Empties every registered program-wide instance, in the order they were registered.
void resetProgramWide();

} // namespace tavrine

// Defines the program-wide instance `name` of `Type`, reset by assigning a fresh value.
#define TAVRINE_PROGRAM_WIDE(Type, name)                                                                     \
    inline Type name;                                                                                        \
    inline const bool name##ProgramWideRegistered_ =                                                         \
        ::tavrine::registerProgramWide(#name, [] { name = Type{}; })
