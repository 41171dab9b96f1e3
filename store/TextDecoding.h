#pragma once
#include <QByteArrayView>
#include <QString>

// Text as the player's files hold it: valid UTF-8 is read as UTF-8; anything
// else is taken to be Windows-1252, the usual 8-bit text of Windows editors,
// so a hand-edited name like "Jos\xE9" still shows its accent. The five bytes
// 1252 leaves undefined become the C1 control of the same number.
QString DecodeText(QByteArrayView bytes);
