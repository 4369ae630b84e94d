/*
 * Judges which web origin counts as the activation page's and whether a download made there may be
 * saved, from the arguments alone. decideQrDownload chains the other steps: the configured origin
 * is parsed strictly, the download is reduced to the origin it came from, the two are compared,
 * and the suggested name is cleaned and then made free through the caller's `taken` test. The
 * first step that yields nothing ends the chain with a reason. Addresses are compared only after
 * webOrigin has cut them to scheme, host and port, and an empty QUrl means "no web origin"
 * throughout.
 */
#include "KestilLib/activation_origin.h"

#include <QHostAddress>

namespace kestil {

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    // The value QUrl itself gives for an absent port.
    return -1;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress reads address literals and looks nothing up, so any host name but localhost
    // gives a null address and is not loopback, whatever it would resolve to.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// scheme://host[:port] of an http(s) address; empty for anything else.
QUrl webOrigin(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !isWebScheme(scheme) || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    // An absent port is -1 and stays absent here; sameOrigin fills in the default when it
    // compares.
    origin.setPort(url.port());
    return origin;
}

bool isDroppedCharacter(QChar c)
{
    // Other_Format holds the direction overrides such as U+202E, which can make a name display
    // with its extension elsewhere. Surrogate halves have a category of their own and pass, so
    // characters beyond the 16-bit range survive.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

const QLatin1String kQrcExtension(".qrc");
// Long enough for any scan's name, short enough that " (n)" and the extension still fit a file
// system's name limit.
constexpr int kMaxStemLength = 120;

} // namespace

std::optional<QUrl> parseActivationOrigin(const QString& text)
{
    // Surrounding blanks are refused, not trimmed away.
    if (text.isEmpty() || text != text.trimmed())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (!isWebScheme(scheme) || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.authority().contains(QLatin1Char('@')) || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    // An absent port reads as -1, so this refuses only a written ":0".
    if (url.port() == 0)
        return std::nullopt;
    // Plain http only where nothing leaves the machine (tests and demos).
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return std::nullopt;
    return webOrigin(url);
}

QUrl activationPageUrl(const QString& origin, bool pictureMode)
{
    std::optional<QUrl> url = parseActivationOrigin(origin);
    if (!url)
        return {};
    url->setPath(pictureMode ? QStringLiteral("/QRscan/qr_image.html")
                             : QStringLiteral("/QRscan/"));
    return *url;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const QUrl left = webOrigin(a);
    const QUrl right = webOrigin(b);
    // Two addresses without a web origin are both empty and would otherwise compare equal.
    if (left.isEmpty() || right.isEmpty())
        return false;
    const QString scheme = left.scheme();
    return scheme == right.scheme() &&
           left.host().compare(right.host(), Qt::CaseInsensitive) == 0 &&
           left.port(defaultPort(scheme)) == right.port(defaultPort(scheme));
}

QUrl downloadSourceOrigin(const QUrl& downloadUrl, const QUrl& pageUrl)
{
    const QString scheme = downloadUrl.scheme().toLower();
    if (isWebScheme(scheme))
        return webOrigin(downloadUrl);
    // blob:https://host:port/uuid carries the origin of the document that made it.
    if (scheme == QLatin1String("blob"))
        return webOrigin(QUrl(downloadUrl.path(QUrl::FullyEncoded), QUrl::StrictMode));
    // A data: address has no origin of its own: it is the page's doing.
    if (scheme == QLatin1String("data"))
        return webOrigin(pageUrl);
    return {};
}

// For example "C:\tmp\..scan..1.QRC" is cut to "..scan..1.QRC", becomes ".scan.1.QRC", loses its
// leading dot and ends as "scan.1.qrc".
QString cleanQrcFileName(const QString& suggested)
{
    // The last path element only, whichever separator the page used.
    const qsizetype cut =
        std::max(suggested.lastIndexOf(QLatin1Char('/')), suggested.lastIndexOf(QLatin1Char('\\')));
    QString name;
    for (const QChar c : suggested.mid(cut + 1))
        if (!isDroppedCharacter(c))
            name += c;
    // One pass turns "...." into "..", so it repeats until no pair is left.
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    // No hidden files, no "." or "..".
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')) || (!name.isEmpty() && name.front().isSpace()))
        name.remove(0, 1);
    // A bare ".qrc" has lost its dot by now and fails here.
    if (!name.endsWith(kQrcExtension, Qt::CaseInsensitive))
        return {};
    QString stem = name.chopped(kQrcExtension.size()).trimmed();
    while (stem.endsWith(QLatin1Char('.')))
        stem.chop(1);
    if (stem.size() > kMaxStemLength) {
        stem.truncate(kMaxStemLength);
        // The length counts UTF-16 units, so the cut can split a pair; the half left behind is
        // dropped.
        if (stem.back().isHighSurrogate())
            stem.chop(1);
    }
    if (stem.trimmed().isEmpty())
        return {};
    return stem + kQrcExtension;
}

QString freeFileName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    if (!taken(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts no extension: the whole name is then the stem.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // With "scan.qrc" and "scan (2).qrc" taken, the result is "scan (3).qrc".
    for (int n = 2; n <= 9999; ++n) {
        const QString candidate =
            stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

QrDownloadDecision decideQrDownload(const QString& activationOrigin, const QUrl& downloadUrl,
                                    const QUrl& pageUrl, const QString& suggestedName,
                                    const std::function<bool(const QString&)>& taken)
{
    auto refuse = [](QString reason) { return QrDownloadDecision{false, {}, std::move(reason)}; };
    const std::optional<QUrl> origin = parseActivationOrigin(activationOrigin);
    if (!origin)
        return refuse(QStringLiteral("no activation page is configured"));
    const QUrl source = downloadSourceOrigin(downloadUrl, pageUrl);
    if (source.isEmpty())
        return refuse(QStringLiteral("not from a web page (%1)").arg(downloadUrl.scheme()));
    // The source is already cut to its origin, so the reason can carry no path or query of the
    // download.
    if (!sameOrigin(source, *origin))
        return refuse(QStringLiteral("from another origin (%1)").arg(source.toString()));
    const QString name = cleanQrcFileName(suggestedName);
    if (name.isEmpty())
        return refuse(QStringLiteral("not a .qrc file name"));
    const QString free = freeFileName(name, taken);
    if (free.isEmpty())
        return refuse(QStringLiteral("no free file name"));
    return {true, free, {}};
}

} // namespace kestil
