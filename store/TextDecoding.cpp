#include "TextDecoding.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

// Windows-1252 by glibc's converter. A converter of its own for each call:
// one iconv_t must not be used by two threads at once, and opening one
// costs microseconds once glibc has loaded its module.
QString fromWindows1252(QByteArrayView bytes)
{
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == iconv_t(-1))
        return QString::fromLatin1(bytes);               // no converter installed: the high half still reads as Latin-1
    QByteArray out(bytes.size() * 3, Qt::Uninitialized); // no Windows-1252 character takes more
    char* from = const_cast<char*>(bytes.data());
    char* to = out.data();
    std::size_t inLeft = std::size_t(bytes.size()), outLeft = std::size_t(out.size());
    QString text;
    while (iconv(converter, &from, &inLeft, &to, &outLeft) == std::size_t(-1) && errno == EILSEQ) {
        // glibc refuses the five bytes Windows-1252 leaves undefined (0x81,
        // 0x8D, 0x8F, 0x90, 0x9D); ours reads each as the C1 control of the
        // same number, as Windows does, so that no byte of a name is lost.
        text += QString::fromUtf8(out.constData(), to - out.constData());
        text += QChar(char16_t(static_cast<unsigned char>(*from)));
        ++from;
        --inLeft;
        to = out.data();
        outLeft = std::size_t(out.size());
    }
    text += QString::fromUtf8(out.constData(), to - out.constData());
    iconv_close(converter);
    return text;
}

} // namespace

QString DecodeText(QByteArrayView bytes)
{
    // A byte-order mark inside a field is part of the name, not a marker.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}
