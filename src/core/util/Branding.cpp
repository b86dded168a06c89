/*
 * Returns the fixed texts the program shows itself under, and builds the main window caption from
 * product and company.
 */
#include "core/util/Branding.h"

Branding modBranding() {
    return {QStringLiteral("Tarvello"), QStringLiteral("Tarvello Software"),
            QStringLiteral("https://www.tarvello.example/")};
}

QString versionProductName() {
    return QStringLiteral("Tarvello Domain Finder");
}

QString mainWindowCaption(const Branding &brand) {
    return brand.productName + QStringLiteral(" by ") + brand.companyName;
}
