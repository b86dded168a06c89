/*
 * Hands out one shared pacing per server name; an entry whose runs all let go expires and is made
 * anew.
 */
#include "core/check/PacingBook.h"

#include "core/check/ChannelPacing.h"

std::shared_ptr<ChannelPacing> PacingBook::pacing(const QString &server) {
    std::shared_ptr<ChannelPacing> pacing = m_pacings.value(server).lock();
    if (!pacing) {
        pacing = std::make_shared<ChannelPacing>(server);
        m_pacings.insert(server, pacing);
    }
    return pacing;
}
