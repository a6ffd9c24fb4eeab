#pragma once

#include <string>
#include <vector>

#include "dacta_export.h"

// Finds the serial port of a USB reader by its product name and its vendor and
// product id texts. Searches once, when constructed; afterwards only answers.
class DACTA_API UsbSerialDevicesNubo {
public:
    UsbSerialDevicesNubo(const std::string& productName, const std::string& vendorID,
                         const std::string& productID);
    virtual ~UsbSerialDevicesNubo();

    void setProductName(const std::string& name);
    void setVendorID(const std::string& id);
    void setProductID(const std::string& id);

    // Replaces portNames by the matching ports when a matching USB device is present.
    void loadDevicesFromName(const std::string& name);
    // One "vendor&product" entry per matching USB device; `name` empty means productName.
    std::vector<std::string> findDevicesFromName(const std::string& name);
    std::vector<std::string> getPortNames();
    // The first port found, ready to open; "" when none.
    std::string getCommPort() const;

    static bool isConnected(const std::string& name, const std::string& vendorID,
                            const std::string& productID);

    std::string productName;
    std::string vendorID;
    std::string productID;
    std::vector<std::string> portNames;
};
