#pragma once
// One command of a stored action (attribute key, value) as a line of the scene, schedule and
// interlock editors: the label word, then either a status icon or a value text with its unit,
// in its colour. The three editors differ in a few keys only, hence one formatter.

#include "KestilLib/kestil_json.h"

#include <QColor>
#include <QString>
#include <functional>
#include <string>

namespace kestil {

enum class ActionLineKind
{
    Scene,
    Schedule,
    Interlock
};

struct ActionLine
{
    QString label;
    // An icon asset shown in place of the text, or empty.
    QString icon;
    QString text;
    // The text's colour; invalid: the usual grey.
    QColor colour;
};

// What the formatter looks up: the word table and the display conversions of temperatures.
struct ActionLineContext
{
    std::function<QString(const QString&)> word;
    std::function<double(double)> spConvert;
    std::function<double(double)> tempConvert;

    // The running app's word table and unit.
    static ActionLineContext current();
};

// `point` is the target's point record (empty for a scene or an unknown point).
ActionLine formatActionLine(ActionLineKind kind, const std::string& key, const Json& value,
                            const Json& point, const ActionLineContext& context);

} // namespace kestil
