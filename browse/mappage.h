#pragma once
// The map page of the photo views: the photo's place on an OpenStreetMap map, drawn by Leaflet from
// the files of Debian's libjs-leaflet and shown in the views' web view. The page is written to
// GPS.html in the data directory and lives until the next navigation or the closing of a view.
//
// With a GPS position the marker stands at that position (draggable); without one the photo's IPTC
// city is looked up with a geocoder (OpenStreetMap's Nominatim in the program) and the marker stands
// where it places the city. The connection check and the geocoder are injectable.

#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace lx::browse {

// Degrees of a GPS text as recording writes it ("47 Degrees 30 Minutes 15 Seconds"): the digits at
// positions 1-3 are the degrees, 11-19 the minutes, 21 on the seconds (1-based, in the text as
// stored). Negative when the trimmed reference starts with "S" (latitude) or "W" (longitude). A
// window without a digit raises lx::ConversionError ("'' nem érvényes egész szám").
double GpsTextToDegrees(const QString& text, const QString& reference = {});
// The shortest text of at most 15 significant digits, with a point: 47.5041666666667.
QString degreesText(double degrees);

// The folder of Leaflet's files (leaflet.js, leaflet.css, images/).
QString leafletDir();

// The address of OpenStreetMap's map tiles, as Leaflet's tile layer takes it.
QString osmTiles();

// The title the map page takes when a map tile cannot be loaded, as it shows its "Nincs Internet
// kapcsolat" notice.
QString offlinePageTitle();

// The page with a map of 465 x 220 pixels at zoom 13 and one marker at `lat`,`lon` (texts as
// degreesText gives them); `title`, if any, is the marker's tip (JSON-escaped into the script).
// UTF-8, declared so.
QByteArray mapPageHtml(const QString& lat, const QString& lon, bool draggable, const QString& title = {},
                       const QString& leaflet = leafletDir(), const QString& tiles = osmTiles());
// A JavaScript string literal of `text` that nothing in it can end, nor the script element.
QString jsonString(const QString& text);

// The answer of the connection check: QNetworkInformation where a backend exists, else any
// interface that is up, running and not loopback with an address.
bool IsInternetConnected();

// What a geocoder answers: the place of a city (x: lat, y: lon), or nothing when it does not find
// it; `reached` is false when its service could not be reached at all (no connection).
struct GeocodeResult {
    GeocodeResult(std::optional<QPointF> where = std::nullopt, bool serviceReached = true)
        : place(where), reached(serviceReached) {}
    std::optional<QPointF> place;
    bool reached = true;
};
using Geocoder = std::function<GeocodeResult(const QString& city)>;
// The search address of OpenStreetMap's Nominatim.
QUrl nominatimService();
// Nominatim at `service`, one request per call, with a User-Agent naming Lumidex.
GeocodeResult nominatimGeocode(const QString& city, const QUrl& service = nominatimService());

struct MapInputs {
    QString gpssz, gpsszelr, gpsh, gpshr, city;
};

struct MapOutcome {
    enum Kind { Offline, GpsPage, CityPage, CityNotFound, ServiceUnreachable, NoPlace } kind = NoPlace;
    QString label61;   // connection label text
    QString label70;   // basis label text; empty: hidden
    QString pagePath;  // the written page; empty: none
};

// ShowMapPage without the widgets: the connection check, then the GPS page, the city page or the
// message; the messages go through the message service. A city the geocoder's service does not
// know is "<city> not found"; a service that cannot be reached looked nothing up, and says so in
// Hungarian (serviceUnreachableText).
class MapPage {
public:
    std::function<bool()> connected = IsInternetConnected;
    Geocoder geocode = [](const QString& city) { return nominatimGeocode(city); };
    QString leaflet = leafletDir();
    QString tiles = osmTiles();

    MapOutcome show(const MapInputs& in, const QString& dataDir) const;
    // Deletes dataDir's GPS.html when it exists.
    static void clear(const QString& dataDir);
    static QString pageFile(const QString& dataDir);
    static QString connectionText(bool connected);
    // The warning when the geocoder's service cannot be reached for `city`.
    static QString serviceUnreachableText(const QString& city);
};

}  // namespace lx::browse
