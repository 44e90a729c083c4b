// Text between the window logic (UTF-16 std::u16string) and Qt (QString, also UTF-16):
// copies, no conversion.
#ifndef LEXIVO_QT_QT_TEXT_H_
#define LEXIVO_QT_QT_TEXT_H_

#include <string>
#include <string_view>

#include <QString>

namespace lexivo {

inline QString ToQ(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

inline std::u16string FromQ(const QString& s) { return s.toStdU16String(); }

}  // namespace lexivo

#endif  // LEXIVO_QT_QT_TEXT_H_
