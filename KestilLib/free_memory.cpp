/*
 * Gives freed heap memory back to the system, at once or through one shared timer; without glibc
 * nothing is trimmed.
 */
#include "KestilLib/free_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestil {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedMemorySoon()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(2000);
        QObject::connect(timer, &QTimer::timeout, &releaseFreedMemory);
    }
    // Starting a running timer again puts the trim off.
    timer->start();
}

} // namespace kestil
