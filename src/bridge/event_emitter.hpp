#pragma once
// Events from the back end to the page: a name and a JSON payload, delivered to the page's
// listeners through the same ordered channel as the answers of calls. The interface is the
// progress module's event sink, which the tasks emit through.
#include "progress/event_sink.hpp"

namespace korvel::app {

using EventEmitter = korvel::EventSink;

}  // namespace korvel::app
