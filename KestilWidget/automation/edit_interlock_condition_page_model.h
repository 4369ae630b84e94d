#pragma once
// The interlock condition editor: one condition of the program being edited (a point, the kind
// of condition it offers, the operator and the compared value), written back into the editor's
// "conditions" by replacing the list. Nothing is sent to the controller here.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/interlock_editor_page.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace kestil {

class EditInterlockConditionPageModel : public kestil::InterlockEditorPage
{
    Q_OBJECT
    QML_ELEMENT
    // The position of the condition in the editor's list; -1: a new condition.
    Q_PROPERTY(int conditionIndex READ conditionIndex WRITE setConditionIndex NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    // The point choice ({"id", "text", "icon"}) and the chosen point's kinds ({"wordkey"}).
    Q_PROPERTY(QVariantList pointItems READ pointItems NOTIFY setupChanged)
    Q_PROPERTY(QVariantList kindItems READ kindItems NOTIFY choiceChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY choiceChanged)
    // The operator and value controls: "compare", "selection", "state", "mode" or "" (none).
    Q_PROPERTY(QString valueControl READ valueControl NOTIFY choiceChanged)
    Q_PROPERTY(QString firstOperator READ firstOperator NOTIFY choiceChanged)
    Q_PROPERTY(QString secondOperator READ secondOperator NOTIFY choiceChanged)
    // The word after a compared number: the point's unit or "DEG".
    Q_PROPERTY(QString unitWord READ unitWord NOTIFY choiceChanged)
    Q_PROPERTY(QStringList selectionLabels READ selectionLabels NOTIFY choiceChanged)
    Q_PROPERTY(QString trueLabel READ trueLabel NOTIFY choiceChanged)
    Q_PROPERTY(QString falseLabel READ falseLabel NOTIFY choiceChanged)
    // The offered modes as [key, icon asset] pairs.
    Q_PROPERTY(QVariantList modeIcons READ modeIcons NOTIFY choiceChanged)

public:
    explicit EditInterlockConditionPageModel(QQuickItem* parent = nullptr);

    int conditionIndex() const { return _index; }
    void setConditionIndex(int index);
    bool editing() const { return _index >= 0; }
    QVariantList pointItems() const;
    QVariantList kindItems() const;
    QString kind() const;
    QString valueControl() const;
    QString firstOperator() const;
    QString secondOperator() const;
    QString unitWord() const;
    QStringList selectionLabels() const;
    QString trueLabel() const;
    QString falseLabel() const;
    QVariantList modeIcons() const;

    // Registers the five providers; called once the page's arguments are set.
    void setup();
    // The chosen point's id; empty when there is none.
    QString _selectedId() const;
    // The record the inputs make; an empty object when they make none.
    Json _createNewCondition() const;
    // The position of the first record of `list` on the point and of the type of `record`.
    static int _findSameCondition(const Json& list, const Json& record);

Q_SIGNALS:
    void setupChanged();
    void choiceChanged();

protected:
    void componentComplete() override;
    bool editingEntry() const override { return editing(); }
    QString writeEntry() override;
    void eraseEntry() override;

private:
    Json storedRecord() const;
    Json point() const;
    QStringList kinds() const;
    // A new condition starts its operator, state and value again for another point or kind.
    void resetValues();
    // The opened record with what the person changed: its operator, its compared value, each
    // only when changed; its other members (and those of its value) as held.
    Json changedRecord(const Json& made) const;

    int _index = -1;
    bool _setUp = false;
    Json _points = Json::array();
    // The value text the field started with, and the stored number it stands for.
    QString _shownFix;
    Json _storedFix;
    // What the operator, the state and the value started from: an opened record keeps every
    // part the person did not change as it is held.
    bool _startFirst = true;
    bool _startState = false;
    QString _startValue;
    QPointer<IntProvider> _device;
    QPointer<IntProvider> _type;
    QPointer<BoolProvider> _first;
    QPointer<BoolProvider> _state;
    QPointer<TextProvider> _value;
};

} // namespace kestil
