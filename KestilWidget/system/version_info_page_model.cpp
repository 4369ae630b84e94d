/*
 * Shows the current controller's record as four titled rows and takes the user through an update
 * check and the update itself. checkUpdate starts checkTask, which goes on to updateController
 * only when the answer is neither "fail" nor "latest" and the user confirms. Both steps report
 * through _resultKey and _resultVisible, whose changes reach the page as resultChanged.
 */
#include "KestilWidget/system/version_info_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/system/record_text.h"

#include <QPointer>
#include <exception>

namespace kestil {

VersionInfoPageModel::VersionInfoPageModel(QQuickItem* parent)
    : KestilScreen(parent), _resultVisible(new BoolProvider(false, this)),
      _resultKey(new TextProvider(QStringLiteral("no_new_update"), this))
{
    setTitle(QStringLiteral("ver_info"));
    connect(_resultVisible, &StateProvider::valueChanged, this,
            &VersionInfoPageModel::resultChanged);
    connect(_resultKey, &StateProvider::valueChanged, this, &VersionInfoPageModel::resultChanged);
    // rows() keeps no copy and reads the current controller at each call, so the page must be told
    // to read again when another one becomes current.
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this,
            &VersionInfoPageModel::rowsChanged);
}

QVariantList VersionInfoPageModel::infoRows(const Json& record)
{
    // A model of "5" is shown as "QMV5"; an empty one stays empty, so the prefix never stands
    // alone.
    const QString model = recordText(record, "model");
    const auto row = [](const char* title, const QString& value) {
        return QVariantMap{{QStringLiteral("title"), QLatin1String(title)},
                           {QStringLiteral("value"), value}};
    };
    return {row("controller_name", recordText(record, "name")),
            row("model_number", model.isEmpty() ? QString() : QStringLiteral("QMV") + model),
            row("app_version", recordText(record, "appVer")),
            row("system_version", recordText(record, "version"))};
}

QVariantList VersionInfoPageModel::rows() const
{
    // Without a controller the four titles remain, filled from an empty record.
    KestilController* controller = currentController();
    return infoRows(controller ? controller->controllerInfo() : Json::object());
}

void VersionInfoPageModel::checkUpdate()
{
    run(checkTask());
}

QCoro::Task<void> VersionInfoPageModel::checkTask()
{
    // The old result is hidden before the word changes, so it is not seen turning into
    // "no_new_update". That word is then already in place for the "latest" answer, which only has
    // to show it.
    _resultVisible->set(false);
    _resultKey->set(QStringLiteral("no_new_update"));
    KestilController* controller = currentController();
    // A missing controller gives a ready "fail" and so ends in the same branch as a check that the
    // controller failed.
    QCoro::Task<QString> request =
        controller ? controller->checkUpdate() : ready(QStringLiteral("fail"));
    co_await run(std::move(request),
                 [this](std::optional<QString> reply) -> QCoro::Task<void> {
                     // No reply becomes "fail" as well, but reply itself is kept to choose the
                     // word: empty gives "connection_timeout", an answered "fail" the word from
                     // failureWordKey.
                     const QString answer = reply.value_or(QStringLiteral("fail"));
                     // A check that failed is no proof that the controller is up to date.
                     if (answer == QLatin1String("fail")) {
                         _resultKey->set(reply ? failureWordKey(currentController(),
                                                                QStringLiteral("update_fail"))
                                               : QStringLiteral("connection_timeout"));
                         _resultVisible->set(true);
                         co_return;
                     }
                     if (answer == QLatin1String("latest")) {
                         _resultVisible->set(true);
                         co_return;
                     }
                     // The page can be destroyed while the dialog is open, so self is tested
                     // before updateController is called on it. A dialog that ends without a
                     // choice counts as a no.
                     QPointer<VersionInfoPageModel> self(this);
                     const ConfDialog::Result confirmed = co_await ConfDialog::updateConfirm(this);
                     if (self && confirmed.value_or(false))
                         co_await updateController();
                 },
                 // The check only reads: the page may be left while it waits, and its answer
                 // then goes unheard.
                 {.waiting = controller != nullptr, .leavable = true});
}

// Reached only from a confirmed check. Unlike the check it changes the controller, so it does not
// ask to be leavable.
QCoro::Task<void> VersionInfoPageModel::updateController()
{
    KestilController* controller = currentController();
    // With no controller the ready false is handled as a refusal, not as an unknown outcome.
    QCoro::Task<bool> request = controller ? controller->update() : ready(false);
    co_await run(std::move(request),
                 [this](std::optional<bool> accepted) {
                     _resultVisible->set(true);
                     // An update restarts the controller and may well drop the link before
                     // its answer: without one the outcome is not known.
                     _resultKey->set(!accepted   ? QStringLiteral("update_unknown")
                                     : *accepted ? QStringLiteral("update_comp")
                                                 : failureWordKey(currentController(),
                                                                  QStringLiteral("update_fail")));
                 },
                 {.waiting = controller != nullptr});
}

} // namespace kestil
