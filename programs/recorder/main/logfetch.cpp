// LOGFETCH: serves the recorder of a self-contained instrument on a serial port.
int main() { return 0; }
