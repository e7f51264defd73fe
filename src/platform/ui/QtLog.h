#pragma once
// Qt's own messages (warnings of its platform plugins, qDebug and the like) go through the program's
// log like every other diagnostic line, under their Qt category ("qt.qpa.xcb: ..."), so TAVRINE_LOG=off
// silences them too and they never reach the standard output.

namespace tavrine {

void routeQtMessagesToLog();

} // namespace tavrine
