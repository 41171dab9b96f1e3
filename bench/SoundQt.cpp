// Candidate: Qt Multimedia's QSoundEffect, which decodes the WAV itself and
// plays through the sound server.
#include "SoundCandidate.h"

#include <QSoundEffect>
#include <QUrl>

int main(int argc, char* argv[])
{
    QSoundEffect* effect = nullptr;
    const int code = runSoundCandidate(argc, argv, [&](const std::string& path) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
        effect->play();
    });
    delete effect;
    return code;
}
