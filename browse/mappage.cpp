/*
 * Turns a photo's GPS texts or city into an HTML page with one marked map, and reports the result
 * as a MapOutcome. MapPage::show tries the connection, the GPS position and the city in that
 * order, and the first stage that settles the matter ends the call. Free text enters the script
 * only through jsonString. Failures of the network or the lookup come back as outcomes with a
 * message, while unreadable GPS digits and a page that cannot be written are thrown.
 */
#include "browse/mappage.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrlQuery>

#include "common/ui/msgbox.h"
#include "platform/dataset/errors.h"

namespace lx::browse {

namespace {

// Fails on an empty text as well as on a number too large for int, so a GPS text lacking one of
// its three parts raises an error instead of counting as 0.
int wholeNumber(const QString& digits) {
    bool ok = false;
    const int v = digits.toInt(&ok);
    if (!ok) throw lx::ConversionError({}, digits, QStringLiteral("'%1' nem érvényes egész szám").arg(digits));
    return v;
}

}  // namespace

// In "47 Degrees 30 Minutes 15 Seconds" the 47 stands at 1-2, the 30 at 12-13 and the 15 at 23-24,
// so each falls in its window: 47 + (30 * 60 + 15) / 3600 = 47.50416..., negated for a reference
// such as "S". The windows leave room for one to three digits of degrees, and letters inside them
// are skipped.
double GpsTextToDegrees(const QString& text, const QString& reference) {
    const qsizetype n = text.trimmed().size();
    QString deg, min, sec;
    for (qsizetype i = 1; i <= n && i <= text.size(); ++i) {
        const QChar c = text.at(i - 1);
        if (c < u'0' || c > u'9') continue;
        if (i <= 3)
            deg += c;
        else if (i >= 11 && i <= 19)
            min += c;
        else if (i >= 21)
            sec += c;
    }
    const double value = wholeNumber(deg) + (wholeNumber(min) * 60 + wholeNumber(sec)) / 3600.0;
    const QString ref = reference.trimmed().toUpper();
    return ref.startsWith(u'S') || ref.startsWith(u'W') ? -value : value;
}

// QString::number ignores the locale, so the decimal sign is a point even under Hungarian
// settings; a comma would split the number in the script's position array.
QString degreesText(double degrees) { return QString::number(degrees, 'g', 15); }

QString leafletDir() { return QStringLiteral("/usr/share/javascript/leaflet"); }

QString osmTiles() { return QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"); }

QString offlinePageTitle() { return QStringLiteral("Lumidex - offline"); }

// QJsonDocument takes an array or object as its root, so the text is wrapped in an array and the
// brackets are cut off again: ["Pécs"] becomes "Pécs". JSON has by then escaped quotes,
// backslashes and control characters. The replacements use Unicode escapes, which the script reads
// back as the same characters.
QString jsonString(const QString& text) {
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);  // the one string of the array
    // Nothing in the literal may end the script element or open a comment in it.
    json.replace(u'<', QStringLiteral("\\u003c")).replace(u'>', QStringLiteral("\\u003e"));
    json.replace(u'&', QStringLiteral("\\u0026")).replace(u'\'', QStringLiteral("\\u0027"));
    // JSON allows these two line separators raw in a string, but older JavaScript engines take
    // them as line ends.
    json.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return json;
}

QByteArray mapPageHtml(const QString& lat, const QString& lon, bool draggable, const QString& title,
                       const QString& leaflet, const QString& tiles) {
    const QString base = QUrl::fromLocalFile(leaflet + QLatin1Char('/')).toString();
    QString page;
    page += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n");
    page += QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />\r\n");
    page += QStringLiteral("<title>Lumidex</title>\r\n");
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"%1leaflet.css\" />\r\n").arg(base);
    page += QStringLiteral("<script type=\"text/javascript\" src=\"%1leaflet.js\"></script>\r\n").arg(base);
    page += QStringLiteral(
        "<style>html,body{margin:0;padding:0}#offline{display:none;position:absolute;left:0;top:0;width:465px;"
        "background:#fff;color:#c00;font:bold 12px sans-serif;z-index:1000;padding:4px}</style>\r\n");
    page += QStringLiteral("</head>\r\n<body>\r\n");
    page += QStringLiteral("<div id=\"map_canvas\" style=\"width: 465px; height: 220px\"></div>\r\n");
    page += QStringLiteral("<div id=\"offline\">Nincs Internet kapcsolat !  Térkép nem jeleníthető meg !!!</div>\r\n");
    // lat and lon go in as bare number literals, without escaping, so they must be texts such as
    // degreesText returns.
    page += QStringLiteral("<script type=\"text/javascript\">\r\nvar position = [%1, %2];\r\n").arg(lat, lon);
    page += QStringLiteral("var map = L.map('map_canvas').setView(position, 13);\r\n");
    page += QStringLiteral(
                "var tiles = L.tileLayer(%1, {maxZoom: 19, attribution: "
                "'&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>'}).addTo(map);\r\n")
                .arg(jsonString(tiles));
    // The notice, and the title that tells the view about it.
    page += QStringLiteral("tiles.on('tileerror', function () { document.getElementById('offline').style.display = "
                           "'block'; document.title = %1; });\r\n")
                .arg(jsonString(offlinePageTitle()));
    // Both values go in through one arg call, which does not look for place marks inside the
    // inserted texts, so a title with %1 in it stays as it is.
    page += QStringLiteral("var marker = L.marker(position, {draggable: %1, title: %2}).addTo(map);\r\n")
                .arg(draggable ? QStringLiteral("true") : QStringLiteral("false"), jsonString(title));
    page += QStringLiteral("</script>\r\n</body>\r\n</html>\r\n");
    return page.toUtf8();
}

bool IsInternetConnected() {
    // instance() is null until a backend is loaded, so the first call loads one. Of the known
    // states only Online counts as connected.
    if (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()) {
        if (auto* info = QNetworkInformation::instance();
            info && info->supports(QNetworkInformation::Feature::Reachability)
            && info->reachability() != QNetworkInformation::Reachability::Unknown)
            return info->reachability() == QNetworkInformation::Reachability::Online;
    }
    // Reached without a backend, or when it cannot tell the reachability. An address on a local
    // network is enough here, so true means only that a connection is possible.
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!nif.addressEntries().isEmpty()) return true;
    }
    return false;
}

QUrl nominatimService() { return QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search")); }

// Waits for the answer in a local event loop, so other events, user input included, are handled
// before the call returns. The error codes decide about reached: host not found is 3, below
// ContentAccessDenied's 201, and gives false; a 404 comes as 203 and gives true.
GeocodeResult nominatimGeocode(const QString& city, const QUrl& service) {
    QNetworkAccessManager nam;
    QUrl url(service);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("q"), city);
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    q.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    url.setQuery(q);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Lumidex photo catalogue"));
    // Aborts a transfer that stalls for 15 seconds; finished is emitted then too, which ends the
    // loop below.
    req.setTransferTimeout(15000);
    QNetworkReply* reply = nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    // Errors below the content errors (refused, no host, timeout, proxy) mean no service was reached;
    // an error status of the service is an answer without a place.
    if (reply->error() != QNetworkReply::NoError)
        return GeocodeResult(std::nullopt, reply->error() >= QNetworkReply::ContentAccessDenied);
    // Text that is not JSON, or not an array, gives an empty array here and so counts as no place
    // found.
    const QJsonArray hits = QJsonDocument::fromJson(reply->readAll()).array();
    if (hits.isEmpty()) return GeocodeResult();
    const QJsonObject hit = hits.first().toObject();
    bool okLat = false, okLon = false;
    const double lat = hit.value(QStringLiteral("lat")).toString().toDouble(&okLat);
    const double lon = hit.value(QStringLiteral("lon")).toString().toDouble(&okLon);
    if (!okLat || !okLon) return GeocodeResult();
    // Latitude goes in x and longitude in y; MapPage::show takes them out in that order.
    return GeocodeResult(QPointF(lat, lon));
}

QString MapPage::serviceUnreachableText(const QString& city) {
    return QStringLiteral("A településkereső szolgáltatás nem érhető el: %1 helye nem kereshető meg !!!").arg(city);
}

QString MapPage::pageFile(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("GPS.html")); }

QString MapPage::connectionText(bool connected) {
    return connected ? QStringLiteral("Internet kapcsolat: RENDBEN.") : QStringLiteral("Internet kapcsolat: NINCS.");
}

void MapPage::clear(const QString& dataDir) {
    const QString path = pageFile(dataDir);
    if (QFile::exists(path)) QFile::remove(path);
}

namespace {

// QSaveFile puts the file in place only at commit, so a failure leaves an earlier GPS.html as it
// was. A return without an exception means that the whole page was written.
void writePage(const QString& path, const QByteArray& html) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("A fájl nem írható: %1").arg(path).toStdString());
}

}  // namespace

MapOutcome MapPage::show(const MapInputs& in, const QString& dataDir) const {
    MapOutcome out;
    const bool online = connected && connected();
    out.label61 = connectionText(online);
    if (!online) {
        out.kind = MapOutcome::Offline;
        MessageService::show(MsgKind::Warning, QStringLiteral("Figyelem:"),
                             QStringLiteral("Nincs Internet kapcsolat !  Térkép nem jeleníthető meg !!!"),
                             MsgButtons::Ok);
        return out;
    }
    // Both coordinates are needed: with only one filled in, the city is tried. An empty reference
    // gives positive degrees.
    if (!in.gpssz.trimmed().isEmpty() && !in.gpsh.trimmed().isEmpty()) {
        const QString lat = degreesText(GpsTextToDegrees(in.gpssz, in.gpsszelr));
        const QString lon = degreesText(GpsTextToDegrees(in.gpsh, in.gpshr));
        out.pagePath = pageFile(dataDir);
        writePage(out.pagePath, mapPageHtml(lat, lon, true, {}, leaflet, tiles));
        out.kind = MapOutcome::GpsPage;
        out.label70 = QStringLiteral("GPS pozíció");
        return out;
    }
    const QString city = in.city.trimmed();
    if (!city.isEmpty()) {
        // Without a geocoder the default result has no place but reached true, which ends as
        // CityNotFound.
        const GeocodeResult found = geocode ? geocode(city) : GeocodeResult();
        if (!found.place) {
            // The label says whether the geocoder reached its service, as it follows the map's tiles.
            // Only a service that answered can say that it does not know the place.
            out.label61 = connectionText(found.reached);
            if (!found.reached) {
                out.kind = MapOutcome::ServiceUnreachable;
                MessageService::show(MsgKind::Warning, QStringLiteral("Figyelem:"), serviceUnreachableText(city),
                                     MsgButtons::Ok);
                return out;
            }
            out.kind = MapOutcome::CityNotFound;
            MessageService::show(MsgKind::Warning, QStringLiteral("Figyelem:"), city + QStringLiteral(" not found"),
                                 MsgButtons::Ok);
            return out;
        }
        out.pagePath = pageFile(dataDir);
        writePage(out.pagePath, mapPageHtml(degreesText(found.place->x()), degreesText(found.place->y()), false, city,
                                            leaflet, tiles));
        out.kind = MapOutcome::CityPage;
        out.label70 = QStringLiteral("Település");
        return out;
    }
    out.kind = MapOutcome::NoPlace;
    MessageService::show(MsgKind::Warning, QStringLiteral("Figyelem:"),
                         QStringLiteral("Térkép nem jeleníthető meg !!!"), MsgButtons::Ok);
    return out;
}

}  // namespace lx::browse
