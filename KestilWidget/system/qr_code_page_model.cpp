#include "KestilWidget/system/qr_code_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"

namespace kestil {

QString controllerQrText(const Json& source)
{
    // A copy through JSON text, so nothing of the live record is shared.
    const Json record = Json::parse(source.dump());
    Json out = Json::object();
    static const std::pair<const char*, const char*> members[] = {
        {"mac_addr", "macaddr"},  {"ip_addr", "ipaddr"}, {"name", "name"},
        {"model", "model"},       {"appVer", "appVer"},  {"version", "version"},
        {"vdq_connect", "cloud"}, {"vdq_url", "url"}};
    for (const auto& [member, field] : members) {
        if (!record.is_object() || !record.contains(field) || record[field].is_null())
            continue;
        out[member] = record[field];
    }
    const std::string json = out.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromLatin1(QByteArray::fromStdString(json).toBase64());
}

QrCodePageModel::QrCodePageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("qr_code_gen"));
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this,
            &QrCodePageModel::qrTextChanged);
}

QString QrCodePageModel::qrText() const
{
    KestilController* controller = currentController();
    return controller ? controllerQrText(controller->controllerInfo()) : QString();
}

} // namespace kestil
