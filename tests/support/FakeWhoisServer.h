#pragma once

// Tests talk to the WHOIS simulator in-process: see WhoisSimServer for what it can do.
#include "WhoisSimServer.h"

using FakeWhoisServer = WhoisSimServer;
