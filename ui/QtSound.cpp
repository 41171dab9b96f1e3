#include "QtSound.h"

#include <QSoundEffect>
#include <QUrl>

QtSound::QtSound() = default;
QtSound::~QtSound() = default;

void QtSound::PlayAsync(const std::string& path)
{
    auto& effect = m_effects[path];
    // An effect that failed to load stays failed, so start afresh: the file
    // may have appeared since.
    if (!effect || effect->status() == QSoundEffect::Error) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    // A new roll cuts the previous rattle short rather than queueing behind it.
    effect->stop();
    effect->play(); // while the file is still loading, it plays once loaded
}
