// The write over COM1 to COM4 through the serial component, on the UI thread.
#include <string>

#include "operations/serial_printer_link.h"
#include "operations/write_flows.h"

namespace operations {

bool WriteSerial(OperationState& state, const SerialPortConnection& serial, const WriteValues& values) {
  links::TComm& comm = state.Comm1;
  const long number = serial.number;
  ApplySerialLine(comm, serial.line);
  if (!comm.PortOpen() && number >= 1) {
    comm.SetCommPort(static_cast<links::TComPortNumber>(number - 1));
    comm.SetPortOpen(true);
  }
  if (!comm.PortOpen()) return false;
  // Closed however the write ends: the next read probes the port afresh.
  struct CloseAtEnd {
    links::TComm& comm;
    ~CloseAtEnd() { comm.SetPortOpen(false); }
  } closeAtEnd{comm};
  if (!SameModelBeforeWrite(state, protocol::LinkKind::Serial)) return false;
  SerialPrinterLink link(comm, state.LinkErrorFlag);
  return SendWritePaced(state, link, values, protocol::LinkKind::Serial);
}

}  // namespace operations
