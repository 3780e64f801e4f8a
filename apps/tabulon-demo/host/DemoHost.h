#pragma once

#include "host/DemoCalculator.h"
#include "host/DemoDatabase.h"
#include "host/DemoHostServices.h"
#include "host/DemoParameters.h"

namespace tabulon::demo {

// Everything of the demo's host side over one database, made in the order they depend on each other.
struct TDemoHost {
    // Raises ESSError when the database cannot be opened or filled.
    TDemoHost(const QString& where, const QString& dataFolder, TDemoHostServices::Prompt prompt = {},
              TDemoHostServices::WaitIndication wait = {})
        : database(where, dataFolder),
          services(database.database(), std::move(prompt), std::move(wait)),
          calculator(database.database(), services.Server()),
          parameters(database.database()) {}

    TDemoDatabase database;
    TDemoHostServices services;
    TDemoCalculator calculator;
    TDemoParameters parameters;
};

}  // namespace tabulon::demo
