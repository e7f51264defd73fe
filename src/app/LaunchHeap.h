#pragma once
// The heap a large document is decoded into at launch. Decoding a large file allocates tens of
// megabytes in small blocks while Qt starts beside it: in a thread's own arena every few blocks grow it
// by a system call that contends with the main thread's page faults, and every 4 KiB page is a fault of
// its own. So the launch that reads a file keeps every thread in the one heap, grows that heap once by
// enough for the file, and asks for transparent huge pages there.

#include <cstdint>

namespace tavrine {

// Called before any other thread starts; `fileBytes` is the size of the document about to be read.
// Only a hint to the allocator and the kernel: where one is refused, allocation works as before.
void prepareLaunchHeap(uint64_t fileBytes);
// Once the launch's document is decoded: the allocator's own settings again (the grown heap stays), so
// that the rest of the session, the movie player's threads among it, allocates as any program does.
void endLaunchHeap();

} // namespace tavrine
