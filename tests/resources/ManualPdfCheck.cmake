# Reads the built user manual the way a reader's tools do: its text must hold every chapter the manual
# promises, and it must embed a picture of every window the picture tool draws.
#
#   cmake -DPDF=<manual.pdf> -DPICTURES=<count> -P ManualPdfCheck.cmake

find_program(PDFTOTEXT pdftotext REQUIRED)
find_program(PDFIMAGES pdfimages REQUIRED)

execute_process(COMMAND ${PDFTOTEXT} -layout "${PDF}" - OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdftotext cannot read ${PDF}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")

set(chapters
    "Getting started" "The frame rate" "The spotting list" "New cues: Cue Info" "Cue IDs and renumbering"
    "Changing a cue: the cue editor" "Notes and note items" "Printing" "Timing notes"
    "Switching timing notes on" "The Timing Notes window" "The event sheet" "Pickup bars" "Versions" "Locks"
    "Tempo" "Tempo from a selection" "Tempo search" "Smooth accelerando and ritardando" "The timeline"
    "Drags" "Warning clicks and the context menu" "The movie" "Linking and locating"
    "Movie start, frame address and program start" "Playing, stepping and spotting" "The click track"
    "Exports" "Cue lists" "Instrumentation" "Project management" "The calendar file" "Keyboard shortcuts"
    "Files and folders" "What Tavrine does not do")
foreach(chapter IN LISTS chapters)
    string(FIND "${text}" "${chapter}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "the manual has no section \"${chapter}\"")
    endif()
endforeach()

# The shortcut table comes from the menus, with the keys a Linux desktop gives them. The table is made
# offscreen, where Qt's standard keys follow another key scheme (Redo on Ctrl+Y, Quit on no key at all).
set(shortcut_rows "Ctrl+S File › Save" "Ctrl+Shift+Z Edit › Redo" "Ctrl+Q File › Quit Tavrine")
foreach(row IN LISTS shortcut_rows)
    string(FIND "${text}" "${row}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "the manual's shortcut table lacks \"${row}\"")
    endif()
endforeach()
foreach(gone "Ctrl+Y")
    string(FIND "${text}" "${gone}" at)
    if(NOT at EQUAL -1)
        message(SEND_ERROR "the manual's shortcut table names ${gone}, a key the desktop does not give")
    endif()
endforeach()
foreach(gone "not available")
    string(FIND "${text}" "${gone}" at)
    if(NOT at EQUAL -1)
        message(SEND_ERROR "the manual still says \"${gone}\"")
    endif()
endforeach()

# Pictures: one image per window picture. A picture that follows a page break is also written into the
# page before it (outside the page's clip), so images are told apart by their size in pixels and bytes.
execute_process(COMMAND ${PDFIMAGES} -list "${PDF}" OUTPUT_VARIABLE list RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdfimages cannot read ${PDF}")
endif()
string(REPLACE "\n" ";" lines "${list}")
set(objects "")
foreach(line IN LISTS lines)
    if(line MATCHES "^ *[0-9]+ +[0-9]+ +image +([0-9]+) +([0-9]+) .* ([0-9.]+[KMB]?) +[0-9.]+% *$")
        list(APPEND objects "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}:${CMAKE_MATCH_3}")
        # Drawn at twice the window's size: no picture is a thumbnail.
        if(CMAKE_MATCH_1 LESS 600)
            message(SEND_ERROR "a picture of the manual is only ${CMAKE_MATCH_1} pixels wide")
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES objects)
list(LENGTH objects count)
if(NOT count EQUAL PICTURES)
    message(SEND_ERROR "the manual embeds ${count} pictures, the picture tool draws ${PICTURES}")
endif()
