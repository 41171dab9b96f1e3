#pragma once
// Processor time used while the event loop idles for a while; prints it and quits.
#include "CpuClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

inline void measureIdleThenQuit(int settleMs, int idleMs)
{
    QTimer::singleShot(settleMs, [idleMs] {
        const double before = processCpuSeconds();
        QTimer::singleShot(idleMs, [before] {
            std::printf("idle_cpu_ms %.3f\n", (processCpuSeconds() - before) * 1000.0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}
