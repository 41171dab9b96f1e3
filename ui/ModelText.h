#pragma once
// The model keeps its texts as UTF-8 in standard strings; this is the one
// crossing into Qt's strings.

#include <QString>
#include <string_view>

inline QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
