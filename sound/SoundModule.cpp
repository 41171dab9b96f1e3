// The sound module that LazySound loads: Qt Multimedia behind the sound seam.
#include "LazySound.h"
#include "QtSound.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT Sound* pentaro_create_sound() { return new QtSound; }
