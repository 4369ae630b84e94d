#pragma once
// The activation page that scans QR codes for the registration: where it lives, what of it the
// web view trusts (permissions, downloads), and how its downloaded ".qrc" files are named.
// Pure functions, so every rule is checked without a web view.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace kestil {

// "scheme://host[:port]" (an optional "/" after it): https with any host, or http with a
// loopback host (127.0.0.0/8, ::1 or "localhost"); no user info, path, query or fragment.
// The origin without a path, or nullopt for anything else.
std::optional<QUrl> parseActivationOrigin(const QString& text);

// The page the web view loads: "/QRscan/" on the origin, or "/QRscan/qr_image.html" in
// picture-file mode. Empty when the origin is not a usable activation origin.
QUrl activationPageUrl(const QString& origin, bool pictureMode);

// Same scheme, host and port (a missing port counts as the scheme's default).
bool sameOrigin(const QUrl& a, const QUrl& b);

// The origin a download comes from: an http(s) address's own, the inner address's for a blob:
// address, the page's for a data: address (only when the page is itself http(s)). Empty for
// anything else.
QUrl downloadSourceOrigin(const QUrl& downloadUrl, const QUrl& pageUrl);

// A suggested download name reduced to a plain ".qrc" file name: no folders, control
// characters, leading dots or "..", the extension in lower case (the import reads only that).
// Empty when nothing but the extension is left or the name does not end in ".qrc".
QString cleanQrcFileName(const QString& suggested);

// `name` when it is not taken, else the first of "stem (2).ext", "stem (3).ext", ... that is
// not. Empty when every candidate up to a bound is taken.
QString freeFileName(const QString& name, const std::function<bool(const QString&)>& taken);

struct QrDownloadDecision
{
    bool accepted = false;
    QString fileName; // when accepted: the free plain name to save under
    QString reason;   // when refused: why (no addresses beyond the origin, no content)
};

// Whether a download of the web view is saved, and under which name.
QrDownloadDecision decideQrDownload(const QString& activationOrigin, const QUrl& downloadUrl,
                                    const QUrl& pageUrl, const QString& suggestedName,
                                    const std::function<bool(const QString&)>& taken);

} // namespace kestil
