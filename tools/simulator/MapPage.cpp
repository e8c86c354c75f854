/*
 * Registers one page route that reads an HTML file embedded in the program's resources anew for
 * each request and replies with it as UTF-8 HTML, or with the not-found reply if the resource does
 * not open.
 */
#include "MapPage.h"

#include "SimulatorRouter.h"

#include <QFile>

void registerMapPage(SimulatorRouter *router)
{
    router->addPage(QStringLiteral("/map/cn\\.html"),
                    [](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        // The page is compiled into the simulator program.
                        QFile page(QStringLiteral(":/simulator/map.html"));
                        if (!page.open(QIODevice::ReadOnly))
                            return SimulatorReply::notFound();
                        SimulatorReply reply;
                        reply.contentType = "text/html; charset=utf-8";
                        reply.body = page.readAll();
                        return reply;
                    });
}
