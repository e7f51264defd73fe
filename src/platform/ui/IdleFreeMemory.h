#pragma once
// Memory that a closed document freed goes back to the system once the program is idle, not while the
// user waits. A document is most often closed because another one opens: given back at once, the pages
// would be touched again straight away by the next document and its windows, and a page touched again
// costs more than keeping it did. By the time the event loop is ready to wait for the user, whatever the
// next document did not take is truly spare.

namespace tavrine {

// Gives the memory the program has freed back to the system when the main thread's event loop next gets
// ready to wait for events; calls before then give it back once. Without an event loop, at once.
void giveFreeMemoryBackWhenIdle();

} // namespace tavrine
