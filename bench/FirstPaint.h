#pragma once
// For the start-up benchmark: once the window has painted its first frame,
// print when that was (CLOCK_MONOTONIC, ns) and the peak memory so far, and
// quit. Install it last: filters run newest first, so its report is queued
// ahead of any other work that the first paint sets off.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued, so it runs once this paint has been delivered.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("first_paint_ns %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
                std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
