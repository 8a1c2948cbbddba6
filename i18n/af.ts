<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="af">
<context>
    <name>Prompt</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nee</translation>
    </message>
</context>
<context>
    <name>Sales</name>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>Point Of Sale</source>
        <translation>Verkoopspunt</translation>
    </message>
    <message>
        <source>yyyy-MM-dd  hh:mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Till Closed</source>
        <translation>Kas Gesluit</translation>
    </message>
    <message>
        <source>Corvane - Bad login attempt at </source>
        <translation>Corvane - Ongeldige aanmelding om </translation>
    </message>
    <message>
        <source> Logged in at </source>
        <translation> aangemeld om </translation>
    </message>
    <message>
        <source>Have you done your cash up ?
Are you sure you wish to quit ?</source>
        <translation>Het jy die kas opgemaak ?
Is jy seker jy wil afsluit ?</translation>
    </message>
    <message>
        <source>On Acc</source>
        <translation>Op Rek</translation>
    </message>
    <message>
        <source>EFT</source>
        <translation>EFO</translation>
    </message>
    <message>
        <source>Corvane - Point Of Sale System</source>
        <translation>Corvane - Verkoopspuntstelsel</translation>
    </message>
    <message>
        <source>You are &lt;b&gt;&lt;em&gt;</source>
        <translation>Jy is &lt;b&gt;&lt;em&gt;</translation>
    </message>
    <message>
        <source> on &lt;b&gt;&lt;em&gt;</source>
        <translation> op &lt;b&gt;&lt;em&gt;</translation>
    </message>
    <message>
        <source>Your Cash account is &lt;b&gt;&lt;em&gt;</source>
        <translation>Jou kontantrekening is &lt;b&gt;&lt;em&gt;</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Basis</translation>
    </message>
</context>
<context>
    <name>Utility</name>
    <message>
        <source>Till Closed</source>
        <translation>Kas Gesluit</translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel or blank ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tried login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 currently running on to %2</source>
        <translation>%1 is tans aangemeld op %2</translation>
    </message>
    <message>
        <source>Corvane Error</source>
        <translation>Corvane Fout</translation>
    </message>
    <message>
        <source>&lt;font color=&quot;red&quot;&gt;&lt;b&gt;%1 is currently shown as running on this terminal.&lt;/b&gt;&lt;/font&gt;&lt;p&gt;It is possible you have experienced a power cut or system crash. You can recover from this, but be warned ...&lt;br&gt;&lt;font color=&quot;red&quot; size=+1&gt;Any running session will terminate&lt;/font&gt;&lt;p&gt;Would you like to recover ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old session for %1 cleared</source>
        <translation>Ou sessie vir %1 afgesluit</translation>
    </message>
</context>
</TS>
