/*
 * Shows the exception in flight in the error box.
 */
#include "platform/ui/guard.h"

#include "platform/core/error.h"
#include "platform/ui/prompts.h"

namespace platform {

void reportCurrentException()
{
    try {
        // Rethrowing sorts the exception by type; outside a catch block this throw ends the
        // program.
        throw;
    } catch (const Error& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
}

} // namespace platform
