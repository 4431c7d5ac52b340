// Printer command object: the raster path (pages printed from raster lines
// rather than swaths).
#include "printmode/command/AmbrillPrinterCommand.h"

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::StartRasterPage(const PageInfo&) { return m_fSendOk; }

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::EndRasterPage(Byte4) { return m_fSendOk; }

void AmbrillPrinterCommand::EndRasterDocument(Byte4) {}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::SendRasterToPrinter(Byte4, Byte4, Byte4, Byte4, Byte4, Byte4,
                                                                        Byte*) {
  return 1;
}
