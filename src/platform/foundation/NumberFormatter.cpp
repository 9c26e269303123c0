#include "platform/foundation/NumberFormatter.h"

#include <QLocale>
#include <QString>

namespace quill {

std::string NumberFormatter::localizedDecimal(std::int64_t value)
{
    QLocale locale; // the default locale: QLocale::system() unless QLocale::setDefault chose one
    // The C locale omits group separators by default; the decimal style always groups.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(value)).toStdString();
}

} // namespace quill
