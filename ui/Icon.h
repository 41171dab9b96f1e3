#pragma once
// The window icon: a green drum with a radiation sign, drawn from character
// art so every pixel can be checked.

#include <QIcon>
#include <QImage>

QImage PentaroIconImage32(); // ARGB32, transparent outside the drum
QImage PentaroIconImage16();
QIcon PentaroIcon(); // both sizes
