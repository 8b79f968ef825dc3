#pragma once

#include <stdexcept>

namespace dataset {

// Thrown to stop the running data set operation silently (the VCL's Abort).
//
// A handler throws it to veto what is happening: a before-post handler keeps the record in
// edit or insert mode with its changes, and the operation that caused the post (a move to
// another record, a filter change, close) does not happen either; a set-text handler keeps
// the field's old value; any before-handler cancels its operation. Data set operations let it
// pass to their caller unchanged. The bound controls catch it at their event boundary and show
// nothing. Application code that starts an operation catches it where "stop silently" is the
// right reaction.
class Abort final : public std::exception {
public:
    [[nodiscard]] const char *what() const noexcept override { return "dataset::Abort"; }
};

// A programming error in the use of a data set: an operation on a closed data set, a field
// name that does not exist, writing a field outside edit or insert mode, writing a read-only
// field, moving the data set from inside a calculate-fields handler. Not meant to be caught
// for flow control; controls that could trigger one prevent the situation instead.
class UsageError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace dataset
