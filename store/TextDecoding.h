#pragma once
#include <QByteArrayView>
#include <QString>

// Text as the player's files hold it: valid UTF-8 is read as UTF-8; anything
// else is read as Windows-1252, so a file written in that 8-bit text, with a
// name like "Jos\xE9" (tests/store/corpus/windows-1252), still shows its
// accent. The five bytes 1252 leaves undefined become the C1 control of the
// same number.
QString DecodeText(QByteArrayView bytes);
