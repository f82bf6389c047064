/*
 * Runs the tool-set check under Ruta and, when Avisar is set, shows the error box before returning
 * false.
 */
#include "tools/ui/tool_set_check.h"

#include "tools/core/tool_set.h"
#include "platform/ui/prompts.h"

bool checkToolSet(const QString& Ruta, bool Avisar)
{
    if (toolSetComplete(Ruta))
        return true;
    if (Avisar)
        platform::messageBox(toolSetMissingMessage(Ruta), platform::PromptIcon::Error,
                             platform::ButtonOk);
    return false;
}
