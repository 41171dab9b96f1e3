#include "QtSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSound::QtSound() = default;
QtSound::~QtSound() = default;

void QtSound::PlayAsync(const std::string& path)
{
    // Qt warns on stderr at every failed decode; a missing file is no news.
    if (!QFileInfo::exists(QString::fromStdString(path)))
        return;
    auto& [effect, loads] = m_effects[path];
    // An effect that failed to load stays failed, so start afresh: the file
    // may have appeared since. Qt also caches the failed decode by URL, and a
    // new effect on the same URL would wait on it for ever; a fresh fragment
    // makes a new cache key for the same file.
    if (!effect || effect->status() == QSoundEffect::Error) {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
        if (loads++ > 0)
            url.setFragment(QString::number(loads));
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(url);
    }
    // A new roll cuts the previous rattle short rather than queueing behind it.
    effect->stop();
    effect->play(); // while the file is still loading, it plays once loaded
}
