#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeSerialBackend.h"
#include "TestServices.h"

// Services with numbered texts "[id]", a recording message box, a fake clock
// and a fake line behind every port the factory creates.
class CommFixture : public ::testing::Test, protected TestServices {
protected:
    CommFixture()
        : TestServices("")
    {
        for (unsigned id : { 21296u, 21297u, 21298u, 21299u, 21300u, 21301u, 21302u, 21303u, 21304u, 21305u,
                 21306u, 21307u, 21308u, 21309u, 21310u, 21489u, 21490u, 21499u, 21500u, 21501u, 21502u,
                 21503u, 21504u, 21505u, 21528u, 21529u, 22192u, 22195u, 22196u, 22197u, 26500u, 26501u,
                 26502u, 26503u, 26504u, 26505u })
            strings.Set(id, "[" + std::to_string(id) + "]");
    }

    SerialBackendFactory Factory()
    {
        return [this] { return std::make_unique<FakeSerialBackend>(line); };
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : ui.Messages())
            t.push_back(m.text);
        return t;
    }

    std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>(clock);
};
