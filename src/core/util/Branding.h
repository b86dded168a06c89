#pragma once

#include <QString>

// The names the program shows itself under. Set once at start-up; the vendor
// page window sets them again to the same texts.
struct Branding {
    QString productName; // BrandProductName
    QString companyName; // BrandCompanyName
    QString webAddress;  // BrandWebAddress
};

// modBranding: fills the branding values.
Branding modBranding();

// The product name of the program's version information. Only used as the
// settings application under which showHelp is stored.
QString versionProductName();

// "<product> by <company>": the main window's caption.
QString mainWindowCaption(const Branding &brand);
