#pragma once

#include <QMap>
#include <QString>

struct FixtureExpectation {
    const char* json; // our rendering of every value in the file, or the start of the decode error
    bool roundTrip;   // writes back to the same bytes
};

// Every fixture of the `amf` npm package (test/fixtures/*.bin), by file name.
const QMap<QString, FixtureExpectation>& fixtureExpectations();
