// Gives the tests' Wine prefix a printer, so the print dialog shows as it does on a machine
// with one: Wine's PostScript driver on the port FILE:, which prints nowhere unless asked for
// a file, made the default printer. Without any printer the dialog does not open at all.
//   install_printer.exe PPD-FILE      (a Windows path; exits 0 when the printer is there)

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>

namespace {

char kDriver[] = "Wine PostScript Driver";
char kPrinter[] = "Ostrel Test Printer";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_printer.exe PPD-FILE\n");
        return 2;
    }
    char driverFile[] = "wineps.drv";
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = kDriver;
    driver.pDriverPath = driverFile;
    driver.pConfigFile = driverFile;
    driver.pDataFile = argv[1];
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES)) {
        std::fprintf(stderr, "install_printer.exe: the driver was refused (%lu)\n", GetLastError());
        return 1;
    }
    char port[] = "FILE:";
    char processor[] = "WinPrint";
    char dataType[] = "RAW";
    PRINTER_INFO_2A printer{};
    printer.pPrinterName = kPrinter;
    printer.pPortName = port;
    printer.pDriverName = kDriver;
    printer.pPrintProcessor = processor;
    printer.pDatatype = dataType;
    if (HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer)))
        ClosePrinter(added);
    // Already there from an earlier run counts as done; the default is what matters.
    char name[256] = {};
    DWORD size = sizeof name;
    if (!SetDefaultPrinterA(kPrinter) || !GetDefaultPrinterA(name, &size) || std::string(name) != kPrinter) {
        std::fprintf(stderr, "install_printer.exe: no default printer \"%s\"\n", kPrinter);
        return 1;
    }
    return 0;
}
