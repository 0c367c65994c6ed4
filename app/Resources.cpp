#include "app/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void initResourcesOnce()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(qtcatalogue);
}

void initTauvoResources()
{
    static bool done = false;
    if (!done) {
        initResourcesOnce();
        done = true;
    }
}
