#pragma once
// The threshold editor of one point of the room being edited: the point (chosen from the
// candidates when adding), its kind and unit, and its two thresholds; "done" writes
// [yellow, red] into the room editor's "roomdata", keeping the entry's place.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace kestil {

class EditIaqValuePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList candidates READ candidates WRITE setCandidates NOTIFY setupChanged)
    // The point to change; empty: add one of the candidates.
    Q_PROPERTY(QString deviceID READ deviceID WRITE setDeviceID NOTIFY setupChanged)
    // [yellow, red], in the display unit.
    Q_PROPERTY(QVariantList thresholds READ thresholds WRITE setThresholds NOTIFY setupChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY setupChanged)
    // The candidates as selection items {"text": name, "icon"}.
    Q_PROPERTY(QVariantList candidateItems READ candidateItems NOTIFY setupChanged)
    // The chosen point and what follows from it; empty when there is none to choose.
    Q_PROPERTY(QString chosenId READ chosenId NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenName READ chosenName NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenIcon READ chosenIcon NOTIFY chosenChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY chosenChanged)
    Q_PROPERTY(QString unitKey READ unitKey NOTIFY chosenChanged)
    Q_PROPERTY(bool rangeForm READ rangeForm NOTIFY chosenChanged)

public:
    explicit EditIaqValuePageModel(QQuickItem* parent = nullptr);

    QStringList candidates() const { return _candidates; }
    void setCandidates(const QStringList& ids);
    QString deviceID() const { return _deviceID; }
    void setDeviceID(const QString& id);
    QVariantList thresholds() const { return _thresholds; }
    void setThresholds(const QVariantList& pair);
    bool adding() const { return _deviceID.isEmpty(); }
    QVariantList candidateItems() const;
    QString chosenId() const;
    QString chosenName() const;
    QString chosenIcon() const;
    QString kind() const;
    QString unitKey() const;
    bool rangeForm() const;

    void setup();
    // "done": with a point chosen and both texts numbers (or empty, read as 0), writes the entry
    // and closes; a text that is no number shows "invalid_input" and keeps the page.
    Q_INVOKABLE void done();
    // The back arrow and the back keys: "roomdata" stays as it was.
    Q_INVOKABLE void back();
    QCoro::Task<void> doneTask();

Q_SIGNALS:
    void setupChanged();
    void chosenChanged();

protected:
    void componentComplete() override;

private:
    Json chosenRecord() const;
    void close();

    QStringList _candidates;
    QString _deviceID;
    QVariantList _thresholds{0.0, 0.0};
    bool _setUp = false;
    QPointer<TextProvider> _yellow;
    QPointer<TextProvider> _red;
    QPointer<IntProvider> _sel;
};

} // namespace kestil
