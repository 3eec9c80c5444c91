#!/usr/bin/python3
# ZOV's helper for the WORD. and EXCEL. macro commands: it starts a hidden
# LibreOffice on request (headless where it has no windowing plug-in), keeps
# one connection to it through UNO and carries out one request per line of
# its standard input, answering one line each:
#   "OK", "OK <text>" or "ERR <text>"
# Request fields are separated by tabs; fields and answer texts escape
# backslash, tab, line feed and carriage return as \\ \t \n \r. The office
# runs in this helper's process group with a private profile and ends with
# the helper (QUIT, EXIT or the end of the input).
import io
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAX_LINE = 8 << 20
PROTOCOL = "ZOV-OFFICE-BRIDGE 1"


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r"))


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}.get(n, n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def answer(ok, text=""):
    line = ("OK" if ok else "ERR") + ((" " + escape(text)) if text else "")
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Failure(Exception):
    pass


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK
    from com.sun.star.awt import Size
except Exception:  # the module is missing: every request says so
    uno = None


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def file_url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


# Filters by extension; anything else is stored in the document's own format.
WRITER_FILTERS = {".docx": "MS Word 2007 XML", ".doc": "MS Word 97", ".rtf": "Rich Text Format",
                  ".txt": "Text", ".odt": "writer8", ".pdf": "writer_pdf_Export", ".html": "HTML (StarWriter)"}
CALC_FILTERS = {".xlsx": "Calc MS Excel 2007 XML", ".xls": "MS Excel 97", ".csv": "Text - txt - csv (StarCalc)",
                ".ods": "calc8", ".pdf": "calc_pdf_Export"}


class Office:
    def __init__(self, soffice, profile):
        self.soffice = soffice
        self.own_profile = not profile
        self.profile = profile or tempfile.mkdtemp(prefix="zov-office-")
        self.process = None
        self.desktop = None
        self.context = None
        self.writer = None
        self.calc = None
        self.windows = False
        self.shown = {}

    def running(self):
        return self.process is not None and self.process.poll() is None and self.desktop is not None

    def start(self, timeout):
        if self.running():
            return
        self.stop()
        pipe = "zov-office-%d-%d" % (os.getpid(), int(time.time() * 1000) % 1000000)
        # With a display and a windowing plug-in the office can show its
        # documents later; without, it runs headless and SHOW does nothing.
        self.windows = gui_available(self.soffice)
        args = [self.soffice] + ([] if self.windows else ["--headless"]) + [
                "--invisible", "--norestore", "--nologo", "--nodefault",
                "--nolockcheck", "--nofirststartwizard", "-env:UserInstallation=" + file_url(self.profile),
                "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe]
        try:
            self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
        except OSError as e:
            raise Failure("LibreOffice (%s) cannot be started: %s" % (self.soffice, e.strerror))
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        end = time.time() + timeout
        while True:
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if self.process.poll() is not None:
                    raise Failure("LibreOffice ended while starting (exit code %d)." % self.process.returncode)
                if time.time() > end:
                    raise Failure("LibreOffice did not start within %d s." % timeout)
                time.sleep(0.1)
        self.context = ctx
        self.desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)

    def stop(self):
        if self.desktop is not None and self.process is not None and self.process.poll() is None:
            try:
                self.desktop.terminate()
            except Exception:
                pass
        self.desktop = self.writer = self.calc = None
        if self.process is not None:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    # Shows or hides the current document of one kind (and those it loads later).
    def show(self, kind, visible):
        self.shown[kind] = visible
        doc = self.writer if kind == "writer" else self.calc if kind == "calc" else None
        if not self.windows or doc is None:
            return
        window = doc.getCurrentController().getFrame().getContainerWindow()
        window.setVisible(visible)

    # Closes the documents of one kind; the office ends when no other remain.
    def quit(self, kind):
        service = {"writer": "com.sun.star.text.TextDocument",
                   "calc": "com.sun.star.sheet.SpreadsheetDocument"}.get(kind)
        docs = []
        components = self.desktop.getComponents().createEnumeration()
        while components.hasMoreElements():
            docs.append(components.nextElement())
        others = False
        for doc in docs:
            if service is None or doc.supportsService(service):
                try:
                    doc.close(True)
                except Exception:
                    doc.dispose()
            else:
                others = True
        if kind == "writer":
            self.writer = None
        elif kind == "calc":
            self.calc = None
        if not others:
            self.stop()

    def close(self):
        self.stop()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def load(self, url, kind):
        try:
            shown = self.windows and self.shown.get(kind, False)
            doc = self.desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", not shown),))
        except Exception as e:
            raise Failure("LibreOffice cannot open %s: %s" % (url, getattr(e, "Message", str(e))))
        if doc is None:
            raise Failure("LibreOffice cannot open " + url)
        return doc

    # ---- Writer ----
    def word(self):
        if self.writer is None:
            raise Failure("No Writer document is open.")
        return self.writer

    def cursor(self):
        return self.word().getCurrentController().getViewCursor()

    def type_text(self, text):
        doc = self.word()
        cursor = self.cursor()
        body = doc.Text
        parts = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        for i, part in enumerate(parts):
            if part:
                body.insertString(cursor, part, False)
            if i + 1 < len(parts):
                body.insertControlCharacter(cursor, PARAGRAPH_BREAK, False)

    def insert_table(self, text):
        rows = [r.split("\t") for r in text.replace("\r\n", "\n").rstrip("\n").split("\n")]
        columns = max(len(r) for r in rows)
        doc = self.word()
        table = doc.createInstance("com.sun.star.text.TextTable")
        table.initialize(len(rows), columns)
        cursor = self.cursor()
        doc.Text.insertTextContent(cursor, table, False)
        for r, row in enumerate(rows):
            for c in range(columns):
                cell = table.getCellByPosition(c, r)
                value = row[c] if c < len(row) else ""
                cell.setString(value)

    def insert_picture(self, path):
        doc = self.word()
        graphic = doc.createInstance("com.sun.star.text.TextGraphicObject")
        provider = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.graphic.GraphicProvider", self.context)
        picture = provider.queryGraphic((prop("URL", file_url(path)),))
        if picture is None:
            raise Failure("The clipboard's picture cannot be read.")
        graphic.Graphic = picture
        size = picture.Size100thMM
        if size.Width <= 0 or size.Height <= 0:
            pixels = picture.SizePixel
            size = Size(pixels.Width * 2540 // 96, pixels.Height * 2540 // 96)
        # At most the text width of a page (16 cm), the proportions kept.
        if size.Width > 16000:
            size = Size(16000, size.Height * 16000 // size.Width)
        graphic.Size = size
        doc.Text.insertTextContent(self.cursor(), graphic, False)

    def paste(self, data_type, kind, payload):
        # A copied table (tab-separated lines) becomes a table unless plain text is asked for.
        if kind == "text":
            if data_type != 2 and "\t" in payload:
                self.insert_table(payload)
            else:
                self.type_text(payload)
        elif kind == "picture":
            self.insert_picture(payload)
        else:
            raise Failure("Nothing to paste.")

    # ---- Calc ----
    def excel(self):
        if self.calc is None:
            raise Failure("No Calc workbook is open.")
        return self.calc

    def active_sheet(self):
        return self.excel().getCurrentController().getActiveSheet()

    def range(self, first, last):
        sheet = self.active_sheet()
        name = first if first == last else first + ":" + last
        try:
            return sheet.getCellRangeByName(name)
        except Exception:
            raise Failure("Illegal range " + name)

    def range_text(self, cells):
        rows = []
        for row in cells.getDataArray():
            rows.append("\t".join(format_cell(v) for v in row))
        return "\r\n".join(rows) + "\r\n"

    def paste_cells(self, text):
        sheet = self.active_sheet()
        selection = self.excel().getCurrentController().getSelection()
        try:
            start = selection.getRangeAddress()
            column, row = start.StartColumn, start.StartRow
        except Exception:
            column, row = 0, 0
        rows = [line.split("\t") for line in text.replace("\r\n", "\n").rstrip("\n").split("\n")]
        width = max(len(r) for r in rows)
        if column + width > 16384 or row + len(rows) > 1048576:
            raise Failure("The clipboard's table does not fit the sheet from the selection on.")
        # One call for the whole block; short rows leave their last cells empty.
        block = sheet.getCellRangeByPosition(column, row, column + width - 1, row + len(rows) - 1)
        block.setFormulaArray(tuple(tuple(r + [""] * (width - len(r))) for r in rows))

    def sheet(self, name):
        sheets = self.excel().getSheets()
        if not sheets.hasByName(name):
            raise Failure("The workbook has no sheet " + name)
        return sheets.getByName(name)


def gui_available(soffice):
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        return False
    try:
        names = os.listdir(os.path.dirname(os.path.realpath(soffice)))
    except OSError:
        return False
    return any(n.startswith("libvclplug_") and not n.startswith("libvclplug_svp") for n in names)


def format_cell(value):
    if isinstance(value, float):
        return repr(int(value)) if value == int(value) and abs(value) < 1e15 else repr(value)
    return str(value)


def store(doc, path, filters):
    ext = os.path.splitext(path)[1].lower()
    args = (prop("Overwrite", True),)
    if ext in filters:
        args += (prop("FilterName", filters[ext]),)
    try:
        doc.storeToURL(file_url(path), args)
    except Exception as e:
        raise Failure("Cannot save %s: %s" % (path, getattr(e, "Message", str(e))))


def open_kind(office, path, kind, service, refusal):
    """Opens a document that must be of the kind the verb works on."""
    doc = office.load(file_url(path), kind)
    if not doc.supportsService(service):
        doc.close(True)
        raise Failure(path + refusal)
    return doc


def handle(office, fields, timeout):
    verb = fields[0]
    args = fields[1:]
    if verb == "PING":
        return PROTOCOL if uno is not None else PROTOCOL + " nouno"
    if uno is None:
        raise Failure("The UNO module of Python is missing (python3-uno).")
    if verb == "START":
        office.start(timeout)
        return str(office.process.pid)
    if not office.running():
        raise Failure("LibreOffice is not running.")
    if verb == "W.ADD":
        office.writer = office.load("private:factory/swriter", "writer")
    elif verb == "W.OPEN":
        office.writer = open_kind(office, args[0], "writer", "com.sun.star.text.TextDocument",
                                  " is no text document.")
    elif verb == "W.ACTIVATE":
        office.word()
    elif verb == "W.COLLAPSE":
        office.cursor().collapseToEnd()
    elif verb == "W.PASTE":
        office.paste(int(args[0]), args[1], args[2])
    elif verb == "W.TYPE":
        office.type_text(args[0])
    elif verb == "W.SAVEAS":
        store(office.word(), args[0], WRITER_FILTERS)
    elif verb == "X.ADD":
        office.calc = office.load("private:factory/scalc", "calc")
    elif verb == "X.OPEN":
        office.calc = open_kind(office, args[0], "calc", "com.sun.star.sheet.SpreadsheetDocument",
                                " is no spreadsheet.")
    elif verb == "X.SHEET":
        office.sheet(args[0])
    elif verb == "X.ACTIVATE":
        office.excel().getCurrentController().setActiveSheet(office.sheet(args[0]))
    elif verb == "X.CELL":
        office.range(args[0], args[0]).setFormula(args[1])
    elif verb == "X.COPY":
        return office.range_text(office.range(args[0], args[1]))
    elif verb == "X.SELECT":
        office.excel().getCurrentController().select(office.range(args[0], args[1]))
    elif verb == "X.PASTE":
        office.paste_cells(args[0])
    elif verb == "X.SAVEAS":
        store(office.excel(), args[0], CALC_FILTERS)
    elif verb == "VISIBLE":
        office.show(args[1] if len(args) > 1 else "", args[0] == "1")
    elif verb == "QUIT":
        office.quit(args[0] if args else "")
    else:
        raise Failure("Unknown request " + verb)
    return ""


def main():
    soffice = os.environ.get("ZOV_SOFFICE", "soffice")
    profile = os.environ.get("ZOV_OFFICE_PROFILE", "")
    timeout = float(os.environ.get("ZOV_OFFICE_START_TIMEOUT", "90"))
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    # UTF-8 both ways, whatever the locale says.
    sys.stdin = io.TextIOWrapper(sys.stdin.buffer, encoding="utf-8", errors="replace", newline="\n")
    sys.stdout = io.TextIOWrapper(sys.stdout.buffer, encoding="utf-8", errors="replace", newline="\n")
    office = Office(soffice, profile)
    try:
        while True:
            line = sys.stdin.readline(MAX_LINE)
            if not line or line.rstrip("\n") == "EXIT":
                break
            if not line.endswith("\n"):
                answer(False, "Request too long.")
                break
            fields = [unescape(f) for f in line.rstrip("\n").split("\t")]
            try:
                answer(True, handle(office, fields, timeout))
            except Failure as e:
                answer(False, str(e))
            except (IndexError, ValueError):
                answer(False, "Malformed request " + fields[0])
            except Exception as e:
                answer(False, "LibreOffice refused %s: %s" % (fields[0], getattr(e, "Message", "") or str(e)))
    finally:
        office.close()


if __name__ == "__main__":
    main()
