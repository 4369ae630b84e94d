/*
 * Makes KestilLib types known to QML without touching their headers: small carrier structs hold
 * the registration macros and point at the real class. `Ksys` is the entry point and comes from a
 * factory function. The other types are registered only by name, so QML can use the objects it is
 * handed but cannot make one.
 */
#pragma once
// The app core as QML sees it: the one global access object as the singleton `Ksys`, and the
// provider types it hands out, and the item models pages show.

#include "KestilLib/global_access.h"
#include "KestilLib/list_models.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace kestil::qml {

struct KsysForeign
{
    Q_GADGET
    QML_FOREIGN(kestil::GlobalAccess)
    QML_NAMED_ELEMENT(Ksys)
    QML_SINGLETON

public:
    static kestil::GlobalAccess* create(QQmlEngine*, QJSEngine*)
    {
        kestil::GlobalAccess* access = &kestil::ksys();
        // The QML engine would otherwise own the object that `create` returns and delete it on
        // shutdown, while C++ code still refers to it.
        QJSEngine::setObjectOwnership(access, QJSEngine::CppOwnership);
        return access;
    }
};

// `Type` must be a bare name from `kestil`, since the macro adds the namespace itself and pastes
// the name into the struct's. The closing semicolon is included, so the uses below have none.
#define KESTIL_QML_UNCREATABLE(Type)                                                               \
    struct Type##Foreign                                                                           \
    {                                                                                              \
        Q_GADGET                                                                                   \
        QML_FOREIGN(kestil::Type)                                                                  \
        QML_NAMED_ELEMENT(Type)                                                                    \
        QML_UNCREATABLE("made in C++ and found through Ksys")                                      \
    };

KESTIL_QML_UNCREATABLE(StateProvider)
KESTIL_QML_UNCREATABLE(IntProvider)
KESTIL_QML_UNCREATABLE(RealProvider)
KESTIL_QML_UNCREATABLE(TextProvider)
KESTIL_QML_UNCREATABLE(BoolProvider)
KESTIL_QML_UNCREATABLE(ListProvider)
KESTIL_QML_UNCREATABLE(MapProvider)
KESTIL_QML_UNCREATABLE(DateProvider)
KESTIL_QML_UNCREATABLE(RangeProvider)
KESTIL_QML_UNCREATABLE(PointProvider)
KESTIL_QML_UNCREATABLE(OptionalIntProvider)
KESTIL_QML_UNCREATABLE(FutureProvider)
KESTIL_QML_UNCREATABLE(LogoutReason)
KESTIL_QML_UNCREATABLE(DateTimeInfo)
KESTIL_QML_UNCREATABLE(ControllerApi)
KESTIL_QML_UNCREATABLE(ProgramListModel)

#undef KESTIL_QML_UNCREATABLE

} // namespace kestil::qml
