#pragma once

#include <functional>
#include <vector>

#include "online/ServiceTask.h"

// Runs a device procedure to its end; `answer` gives each request's answer.
// Returns the requests in the order they came.
inline std::vector<ServiceRequest> Drive(
    ServiceTask task, const std::function<ServiceAnswer(const ServiceRequest&)>& answer)
{
    std::vector<ServiceRequest> seen;
    ServiceAnswer a;
    for (;;) {
        const ServiceRequest& r = task.Resume(a);
        if (r.kind == ServiceRequest::Kind::Done)
            break;
        seen.push_back(r);
        a = answer(r);
    }
    return seen;
}
