#include "platform/ui/SymbolFont.h"

#include <QFontInfo>
#include <QStringList>

namespace tavrine {

QFont withSymbolFallback(const QFont& font) {
    // The family the desktop gave for the request: a name like "Sans Serif" only names one when it stands
    // alone, and would be passed over in a list.
    QStringList families{QFontInfo(font).family()};
    if (!families.contains(QLatin1String(symbolFamily)))
        families.append(QLatin1String(symbolFamily));
    QFont withSymbols = font;
    withSymbols.setFamilies(families);
    return withSymbols;
}

} // namespace tavrine
