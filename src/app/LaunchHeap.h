#pragma once
// The heap a large document is decoded into at launch. Decoding a large file allocates tens of
// megabytes in small blocks while Qt starts beside it. In one heap shared with the main thread every
// allocation of either thread waits for the other's lock; in a thread's own arena that grows as it goes,
// every few blocks are a system call that holds up the main thread's page faults, and every 4 KiB page
// is a fault of its own. So the reading thread gets an arena of its own made at its full size at once,
// with transparent huge pages asked for there, and large tables stay in the heaps rather than being
// mapped and unmapped one by one (each unmapping interrupts every other core the program runs on).

#include <cstdint>

namespace tavrine {

// Called before the reading thread starts; `fileBytes` is the size of the document about to be read.
// Only a hint to the allocator and the kernel: where one is refused, allocation works as before.
void prepareLaunchHeap(uint64_t fileBytes);
// Called first on the reading thread: its arena, made now at the size prepared, gets huge pages, and
// arenas made after it grow as usual. A thread started just after the reading thread (fontconfig's, at
// launch) may make its arena first, with the prepared size: address space that it leaves untouched. Where the
// allocator does not keep a thread's arena in an aligned heap of its own, the advice may reach other memory
// of the program: it costs memory then, nothing else.
void prepareReadingThreadHeap();
// Once the launch's document is decoded: the allocator's own settings again (the grown arena stays), so
// that the rest of the session, the movie player's threads among it, allocates as any program does.
void endLaunchHeap();

} // namespace tavrine
