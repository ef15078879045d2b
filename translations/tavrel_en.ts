<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>FlowChoice</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>无(&amp;N)</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>不做流控：0x11 和 0x13 与其他字节一样收发，适合二进制数据</source>
        <translation>No flow control: 0x11 and 0x13 pass like any other byte; right for binary data</translation>
    </message>
    <message>
        <source>硬件流控：CTS 为低时暂停发送，接收来不及时拉低 RTS</source>
        <translation>Hardware flow control: sending pauses while CTS is low; RTS drops when receiving falls behind</translation>
    </message>
    <message>
        <source>硬件流控：DSR 为低时暂停发送，接收来不及时拉低 DTR</source>
        <translation>Hardware flow control: sending pauses while DSR is low; DTR drops when receiving falls behind</translation>
    </message>
    <message>
        <source>软件流控：收到 XOFF (0x13) 暂停发送，XON (0x11) 继续；数据中的 0x11、0x13 会被吞掉</source>
        <translation>Software flow control: XOFF (0x13) pauses sending, XON (0x11) resumes it; every 0x11 and 0x13 in the data is swallowed</translation>
    </message>
    <message>
        <source>CTS 为低：对方要求暂停</source>
        <translation>CTS is low: the other end asks to pause</translation>
    </message>
    <message>
        <source>DSR 为低：对方要求暂停</source>
        <translation>DSR is low: the other end asks to pause</translation>
    </message>
    <message>
        <source>可能收到了 XOFF，正在等待 XON</source>
        <translation>An XOFF may have arrived; waiting for XON</translation>
    </message>
    <message>
        <source>对方没有读取数据</source>
        <translation>The other end is not reading</translation>
    </message>
    <message>
        <source>发送 %1，接收 %2</source>
        <translation>%1 out, %2 in</translation>
    </message>
</context>
<context>
    <name>LineErrorCounts</name>
    <message>
        <source>线路错误: %1</source>
        <translation>Line errors: %1</translation>
    </message>
    <message>
        <source>
此串口的驱动只报告出现了哪类错误，不报告次数：每次报告每类计 1，实际可能更多</source>
        <translation>
This port&apos;s driver only reports which kinds of error occurred, not how many: each report counts 1 per kind, so there may have been more</translation>
    </message>
    <message>
        <source>校验错误: %1
帧错误: %2
硬件溢出: %3
缓冲区溢出: %4
中断 (Break): %5%6
单击清零</source>
        <translation>Parity errors: %1
Framing errors: %2
Hardware overruns: %3
Buffer overruns: %4
Breaks: %5%6
Click to reset</translation>
    </message>
</context>
<context>
    <name>NetPorts</name>
    <message>
        <source>网络地址格式有误：请写成 tcp://主机:端口、udp://主机:端口 或 rfc2217://主机:端口</source>
        <translation>The network address is malformed: write it as tcp://host:port, udp://host:port or rfc2217://host:port</translation>
    </message>
    <message>
        <source>找不到主机 %1：请检查地址中的主机名是否写对（名称无法解析）</source>
        <translation>Host %1 not found: check the host name in the address (the name does not resolve)</translation>
    </message>
    <message>
        <source>%1 拒绝了连接：请确认该主机的端口 %2 上有服务（如 ser2net）在监听（%3）</source>
        <translation>%1 refused the connection: make sure a service (such as ser2net) listens on port %2 of that host (%3)</translation>
    </message>
    <message>
        <source>主机 %1 没有应答：请检查地址、网络和防火墙（%2）</source>
        <translation>Host %1 does not answer: check the address, the network and the firewall (%2)</translation>
    </message>
    <message>
        <source>无法到达主机 %1：请检查网络连接（%2）</source>
        <translation>Host %1 cannot be reached: check the network connection (%2)</translation>
    </message>
</context>
<context>
    <name>PlotLine</name>
    <message>
        <source>列%1</source>
        <translation>Col%1</translation>
    </message>
</context>
<context>
    <name>PortMessages</name>
    <message>
        <source> 断开】 串口 </source>
        <translation> Lost】 Port </translation>
    </message>
    <message>
        <source> 已断开：</source>
        <translation> disconnected: </translation>
    </message>
    <message>
        <source> 重连】 串口 </source>
        <translation> Reconnected】 Port </translation>
    </message>
    <message>
        <source> 已重新打开</source>
        <translation> reopened</translation>
    </message>
    <message>
        <source>设备已拔出或已关闭</source>
        <translation>the device was unplugged or closed</translation>
    </message>
    <message>
        <source>读写失败（%1）</source>
        <translation>read or write failed (%1)</translation>
    </message>
    <message>
        <source>权限不足：请把用户加入 %1 组，然后重新登录</source>
        <translation>permission denied: add your user to the %1 group, then log in again</translation>
    </message>
    <message>
        <source>权限不足（%1）</source>
        <translation>permission denied (%1)</translation>
    </message>
    <message>
        <source>设备不存在（%1）</source>
        <translation>no such device (%1)</translation>
    </message>
    <message>
        <source>串口正被其他程序使用（%1）</source>
        <translation>the port is in use by another program (%1)</translation>
    </message>
    <message>
        <source>串口驱动不支持波特率 %1：请换一个它支持的波特率（如 115200）再打开</source>
        <translation>The port&apos;s driver cannot use %1 baud: choose a rate it supports (such as 115200) and open it again</translation>
    </message>
</context>
<context>
    <name>ReceiveLine</name>
    <message>
        <source> 收到】 </source>
        <translation> RX】 </translation>
    </message>
</context>
<context>
    <name>SendForm</name>
    <message>
        <source>发送顺序：字节</source>
        <translation>Sent in this order: bytes</translation>
    </message>
    <message>
        <source>发送顺序：内容</source>
        <translation>Sent in this order: text</translation>
    </message>
    <message>
        <source>（十六进制不加行尾）</source>
        <translation> (hex gets no line ending)</translation>
    </message>
    <message>
        <source> → 行尾 </source>
        <translation> → line ending </translation>
    </message>
</context>
<context>
    <name>SendText</name>
    <message>
        <source> 发送】 </source>
        <translation> TX】 </translation>
    </message>
</context>
<context>
    <name>SharedControl</name>
    <message>
        <source>有效</source>
        <translation>on</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>off</translation>
    </message>
    <message>
        <source>接收流控</source>
        <translation>input flow control</translation>
    </message>
    <message>
        <source>流控</source>
        <translation>flow control</translation>
    </message>
    <message>
        <source>[%1] 将%2设为 %3</source>
        <translation>[%1] %2 set to %3</translation>
    </message>
    <message>
        <source>[%1] 要求%2为 %3，串口未打开，未设置</source>
        <translation>[%1] %2: %3 asked for while the port is closed; not set</translation>
    </message>
    <message>
        <source>[%1] 要求%2为 %3，硬件流控只能两个方向一起设置，仍为 %4</source>
        <translation>[%1] %2: %3 asked for, but hardware flow control goes both ways at once; still %4</translation>
    </message>
    <message>
        <source>[%1] 要求%2为 %3，设备未接受，仍为 %4</source>
        <translation>[%1] %2: %3 asked for, the device did not take it; still %4</translation>
    </message>
    <message>
        <source>[%1] 将 %2 设为 %3</source>
        <translation>[%1] %2 set to %3</translation>
    </message>
    <message>
        <source>[%1] 要求 %2 为 %3，串口未打开，未设置</source>
        <translation>[%1] %2: %3 asked for while the port is closed; not set</translation>
    </message>
    <message>
        <source>[%1] 要求 %2 为 %3，此端口没有调制解调器控制线，未设置</source>
        <translation>[%1] %2: %3 asked for, but this port has no modem control lines; not set</translation>
    </message>
    <message>
        <source>[%1] 要求 %2 为 %3，%2 由 %4 流控自动控制，未设置</source>
        <translation>[%1] %2: %3 asked for, but %4 flow control drives %2; not set</translation>
    </message>
    <message>
        <source>[%1] 要求 %2 为 %3，设备未接受，仍为 %4</source>
        <translation>[%1] %2: %3 asked for, the device did not take it; still %4</translation>
    </message>
</context>
<context>
    <name>TAutoCleanMenu</name>
    <message>
        <source>自动清空行数(&amp;A)</source>
        <translation>&amp;Auto-clear Rows</translation>
    </message>
    <message>
        <source>&amp;%1 %2 行</source>
        <translation>&amp;%1 %2 rows</translation>
    </message>
    <message>
        <source> (默认)</source>
        <translation> (default)</translation>
    </message>
    <message>
        <source>勾选“自动清空接收”时，接收区超过 %1 行就先清空再显示</source>
        <translation>With &quot;Auto-clear&quot; ticked, the receive area is cleared before it would hold more than %1 rows</translation>
    </message>
</context>
<context>
    <name>TAutoReplyEngine</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>TAutoReplyRules</name>
    <message>
        <source>第 %1 个字节：%2</source>
        <translation>byte %1: %2</translation>
    </message>
    <message>
        <source>不是自动应答规则文件</source>
        <translation>not an auto-reply rules file</translation>
    </message>
</context>
<context>
    <name>TCapture</name>
    <message>
        <source>无法创建目录 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
</context>
<context>
    <name>TCaptureControl</name>
    <message>
        <source>记录到文件(&amp;R)</source>
        <translation>&amp;Record to File</translation>
    </message>
    <message>
        <source>把收到的每一块 (和回显的发送) 随时写进保存目录下的 Cap*.txt 或 Cap*.bin</source>
        <translation>Write every received block (and the echoed sends) as it arrives to Cap*.txt or Cap*.bin in the save folder</translation>
    </message>
    <message>
        <source>记录格式(&amp;F)</source>
        <translation>Record &amp;Format</translation>
    </message>
    <message>
        <source>&amp;1 文本行</source>
        <translation>&amp;1 Text lines</translation>
    </message>
    <message>
        <source>与接收区相同的带时间的行，按普通字符</source>
        <translation>Stamped lines as in the receive area, as text</translation>
    </message>
    <message>
        <source>&amp;2 十六进制行</source>
        <translation>&amp;2 Hex lines</translation>
    </message>
    <message>
        <source>与接收区相同的带时间的行，按十六进制</source>
        <translation>Stamped lines as in the receive area, as hex</translation>
    </message>
    <message>
        <source>&amp;3 原始字节 (.bin)</source>
        <translation>&amp;3 Raw bytes (.bin)</translation>
    </message>
    <message>
        <source>只记收到的字节，原样写入</source>
        <translation>Only the received bytes, written as they are</translation>
    </message>
    <message>
        <source>记录分卷(&amp;Z)</source>
        <translation>Record File &amp;Size</translation>
    </message>
    <message>
        <source> (默认)</source>
        <translation> (default)</translation>
    </message>
    <message>
        <source>文件到 %1 MB 时另起一个新文件</source>
        <translation>Start a new file when the file reaches %1 MB</translation>
    </message>
    <message>
        <source>记录到文件：单击开始或停止</source>
        <translation>Record to file: click to start or stop</translation>
    </message>
    <message>
        <source> 记录】 记录已停止：磁盘 1 秒内未写完，%1 字节未写入；请检查磁盘或文件夹</source>
        <translation> Capture】 Recording stopped: the disk did not finish writing within 1 s, %1 bytes were lost; check the disk or the folder</translation>
    </message>
    <message>
        <source> 记录】 记录已停止：</source>
        <translation> Capture】 Recording stopped: </translation>
    </message>
    <message>
        <source>记录: %1  %2</source>
        <translation>Rec: %1  %2</translation>
    </message>
    <message>
        <source>
单击停止记录</source>
        <translation>
Click to stop recording</translation>
    </message>
    <message>
        <source>记录: 已停止 (写入失败)</source>
        <translation>Rec: stopped (write failed)</translation>
    </message>
    <message>
        <source>记录: 关</source>
        <translation>Rec: off</translation>
    </message>
    <message>
        <source>记录到文件：单击开始</source>
        <translation>Record to file: click to start</translation>
    </message>
</context>
<context>
    <name>TCaptureWriter</name>
    <message>
        <source>磁盘写入跟不上（%1 字节未写入）；请换一个更快的磁盘或文件夹，再重新开始记录</source>
        <translation>The disk cannot keep up (%1 bytes not written); choose a faster disk or folder, then start recording again</translation>
    </message>
    <message>
        <source>无法创建 %1：%2</source>
        <translation>Cannot create %1: %2</translation>
    </message>
</context>
<context>
    <name>TEncodingMenu</name>
    <message>
        <source>本机语言环境的编码（Linux 上通常是 UTF-8）</source>
        <translation>The encoding of this computer&apos;s locale (usually UTF-8 on Linux)</translation>
    </message>
    <message>
        <source>简体中文：GB18030，也能读 GBK 和 GB2312</source>
        <translation>Simplified Chinese: GB18030, which also reads GBK and GB2312</translation>
    </message>
    <message>
        <source>繁体中文：Big5</source>
        <translation>Traditional Chinese: Big5</translation>
    </message>
    <message>
        <source>每个字节一个字符，任何字节都原样保存</source>
        <translation>One character per byte; every byte is saved unchanged</translation>
    </message>
    <message>
        <source>每块数据：是有效的 UTF-8 就按 UTF-8，否则按 GB18030</source>
        <translation>Each block as UTF-8 when it is valid UTF-8, otherwise as GB18030</translation>
    </message>
    <message>
        <source>编码(&amp;C)</source>
        <translation>En&amp;coding</translation>
    </message>
    <message>
        <source>收发文字、载入发送文件和保存数据所用的编码</source>
        <translation>The encoding of text received and sent, of loaded send files and of saved data</translation>
    </message>
    <message>
        <source>收发文字所用的编码，点击更改</source>
        <translation>The encoding of text received and sent; click to change</translation>
    </message>
    <message>
        <source>编码: </source>
        <translation>Encoding: </translation>
    </message>
    <message>
        <source>%1(&amp;%2)</source>
        <translation>&amp;%1</translation>
    </message>
</context>
<context>
    <name>TFlowControl</name>
    <message>
        <source>流控(&amp;F)</source>
        <translation>&amp;Flow Control</translation>
    </message>
    <message>
        <source>Linux 的串口驱动没有 DSR/DTR 握手，无法使用</source>
        <translation>Linux serial drivers have no DSR/DTR handshake, so it cannot be used</translation>
    </message>
    <message>
        <source>流控: </source>
        <translation>Flow: </translation>
    </message>
    <message>
        <source>
单击选择流控方式</source>
        <translation>
Click to choose the flow control</translation>
    </message>
    <message>
        <source>共享端口的客户端为发送和接收设置了不同的流控</source>
        <translation>A client of the shared port set the flow control apart for sending and receiving</translation>
    </message>
</context>
<context>
    <name>TFrameGapMenu</name>
    <message>
        <source>分包时间(&amp;G)</source>
        <translation>Frame &amp;Gap</translation>
    </message>
    <message>
        <source> (默认)</source>
        <translation> (default)</translation>
    </message>
    <message>
        <source>线路静止 %1 ms 后把收到的字节作为一块显示</source>
        <translation>Show the received bytes as one block once the line has been quiet for %1 ms</translation>
    </message>
    <message>
        <source>输入 1 到 1000 ms 之间的任意值</source>
        <translation>Any value from 1 to 1000 ms</translation>
    </message>
    <message>
        <source>分包时间</source>
        <translation>Frame Gap</translation>
    </message>
    <message>
        <source>线路静止多少毫秒后分包 (1-1000)：</source>
        <translation>Split blocks after the line is quiet for this many ms (1-1000):</translation>
    </message>
    <message>
        <source>其他 (%1 ms)(&amp;O)…</source>
        <translation>&amp;Other (%1 ms)…</translation>
    </message>
    <message>
        <source>其他(&amp;O)…</source>
        <translation>&amp;Other…</translation>
    </message>
</context>
<context>
    <name>TFrmAbout</name>
    <message>
        <source>软件版本</source>
        <translation>About Tavrel</translation>
    </message>
    <message>
        <source>串口工具软件</source>
        <translation>Serial Port Tool</translation>
    </message>
    <message>
        <source>版本 V 1.0</source>
        <translation>Version 1.0</translation>
    </message>
</context>
<context>
    <name>TFrmAutoReply</name>
    <message>
        <source>自动应答</source>
        <translation>Auto Reply</translation>
    </message>
    <message>
        <source>无法读取自动应答规则 %1：%2。
请检查这个文件；改好之前不会写它。</source>
        <translation>Cannot read the auto-reply rules %1: %2.
Check this file; it will not be written until it is fixed.</translation>
    </message>
    <message>
        <source>自动应答规则文件已损坏（%1），已改名保存为 %2。
现在没有规则：可以在 工具 → 自动应答 里导入修好的文件，或重新建立规则。</source>
        <translation>The auto-reply rules file was damaged (%1) and has been kept as %2.
There are no rules now: import a repaired file under Tools → Auto Reply, or make the rules again.</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>On</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>匹配</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>应答</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>收到的数据与某条规则的模式相符时，自动发送它的应答</source>
        <translation>When the received data matches a rule&apos;s pattern, its reply is sent automatically</translation>
    </message>
    <message>
        <source>启用(&amp;N)</source>
        <translation>E&amp;nabled</translation>
    </message>
    <message>
        <source>不勾选时这条规则不起作用</source>
        <translation>When unticked, this rule does nothing</translation>
    </message>
    <message>
        <source>规则的名称，应答的回显里会带上它</source>
        <translation>The rule&apos;s name; the echo of its reply carries it</translation>
    </message>
    <message>
        <source>文本按所选编码匹配；十六进制写成 0D 0A；正则是正则表达式</source>
        <translation>Text matches in the chosen encoding; hex is written as 0D 0A; regex is a regular expression</translation>
    </message>
    <message>
        <source>在收到的数据里等待的内容，跨数据块也能匹配</source>
        <translation>What to wait for in the received data; it matches across blocks too</translation>
    </message>
    <message>
        <source>匹配后发送的内容：文本，或十六进制字节如 01 03 00 00</source>
        <translation>What to send on a match: text, or hex bytes such as 01 03 00 00</translation>
    </message>
    <message>
        <source>十六进制(&amp;H)</source>
        <translation>&amp;Hex</translation>
    </message>
    <message>
        <source>勾选时应答按十六进制字节发送</source>
        <translation>When ticked, the reply is sent as hex bytes</translation>
    </message>
    <message>
        <source>应答换行处和末尾发送的行尾</source>
        <translation>The line ending sent at the reply&apos;s line breaks and at its end</translation>
    </message>
    <message>
        <source>附加在应答末尾的校验</source>
        <translation>The checksum added at the end of the reply</translation>
    </message>
    <message>
        <source>匹配后等多久再发送应答</source>
        <translation>How long to wait after a match before sending the reply</translation>
    </message>
    <message>
        <source>只应答一次(&amp;O)</source>
        <translation>Reply &amp;once</translation>
    </message>
    <message>
        <source>勾选时每次打开串口后只应答第一次匹配；否则每次匹配都应答</source>
        <translation>When ticked, only the first match after each opening of the port is answered; otherwise every match</translation>
    </message>
    <message>
        <source>在列表末尾加一条规则</source>
        <translation>Add a rule at the end of the list</translation>
    </message>
    <message>
        <source>删除选中的规则</source>
        <translation>Delete the selected rule</translation>
    </message>
    <message>
        <source>选中的规则往前移</source>
        <translation>Move the selected rule up</translation>
    </message>
    <message>
        <source>选中的规则往后移</source>
        <translation>Move the selected rule down</translation>
    </message>
    <message>
        <source>从文件读入规则，替换当前规则</source>
        <translation>Read rules from a file, replacing the current ones</translation>
    </message>
    <message>
        <source>把规则写到文件</source>
        <translation>Write the rules to a file</translation>
    </message>
    <message>
        <source>名称(&amp;M)：</source>
        <translation>Na&amp;me:</translation>
    </message>
    <message>
        <source>模式(&amp;P)：</source>
        <translation>&amp;Pattern:</translation>
    </message>
    <message>
        <source>应答(&amp;R)：</source>
        <translation>&amp;Reply:</translation>
    </message>
    <message>
        <source>行尾(&amp;L)：</source>
        <translation>&amp;Line ending:</translation>
    </message>
    <message>
        <source>校验(&amp;K)：</source>
        <translation>Chec&amp;ksum:</translation>
    </message>
    <message>
        <source>延时(&amp;T)：</source>
        <translation>&amp;Delay:</translation>
    </message>
    <message>
        <source>规则 %1</source>
        <translation>Rule %1</translation>
    </message>
    <message>
        <source>导入自动应答规则</source>
        <translation>Import Auto-Reply Rules</translation>
    </message>
    <message>
        <source>导出自动应答规则</source>
        <translation>Export Auto-Reply Rules</translation>
    </message>
    <message>
        <source>无法导入 %1：%2。请选择导出的自动应答规则文件</source>
        <translation>Cannot import %1: %2. Choose an exported auto-reply rules file</translation>
    </message>
    <message>
        <source>无法导出到 %1：%2。请换一个文件夹</source>
        <translation>Cannot export to %1: %2. Choose another folder</translation>
    </message>
    <message>
        <source>[十六进制] </source>
        <translation>[hex] </translation>
    </message>
    <message>
        <source>一次</source>
        <translation>once</translation>
    </message>
    <message>
        <source>每次</source>
        <translation>every time</translation>
    </message>
    <message>
        <source>无法保存 %1：%2。请检查配置文件夹能否写入</source>
        <translation>Cannot save %1: %2. Check that the settings folder can be written</translation>
    </message>
</context>
<context>
    <name>TFrmFind</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容(&amp;F):</source>
        <translation>&amp;Find what:</translation>
    </message>
    <message>
        <source>要在接收区中查找的文字；Enter 查找下一个，Shift+Enter 查找上一个</source>
        <translation>The text to find in the receive area; Enter finds the next, Shift+Enter the previous</translation>
    </message>
    <message>
        <source>区分大小写(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>勾选时 a 与 A 不算相同</source>
        <translation>When ticked, a and A are not the same</translation>
    </message>
    <message>
        <source>上一个(&amp;P)</source>
        <translation>&amp;Previous</translation>
    </message>
    <message>
        <source>选中上一处 (Shift+F3)</source>
        <translation>Select the previous match (Shift+F3)</translation>
    </message>
    <message>
        <source>下一个(&amp;N)</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>选中下一处 (F3)</source>
        <translation>Select the next match (F3)</translation>
    </message>
    <message>
        <source>共 1000000 处，已回到开头</source>
        <translation>1000000 matches, wrapped to the top</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>未找到“%1”</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>共 %1 处</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>，已回到开头</source>
        <translation>, wrapped to the top</translation>
    </message>
    <message>
        <source>，已回到末尾</source>
        <translation>, wrapped to the bottom</translation>
    </message>
</context>
<context>
    <name>TFrmLineSend</name>
    <message>
        <source>逐行发送</source>
        <translation>Send Line by Line</translation>
    </message>
    <message>
        <source>发送框的内容(&amp;B)</source>
        <translation>The send &amp;box</translation>
    </message>
    <message>
        <source>把主窗口发送框里的文字逐行发送</source>
        <translation>Send the text in the main window&apos;s send box line by line</translation>
    </message>
    <message>
        <source>文本文件(&amp;F)：</source>
        <translation>Text &amp;file:</translation>
    </message>
    <message>
        <source>把一个文本文件逐行发送</source>
        <translation>Send a text file line by line</translation>
    </message>
    <message>
        <source>要逐行发送的文本文件</source>
        <translation>The text file to send line by line</translation>
    </message>
    <message>
        <source>浏览(&amp;W)…</source>
        <translation>Bro&amp;wse…</translation>
    </message>
    <message>
        <source>选择文本文件</source>
        <translation>Choose a text file</translation>
    </message>
    <message>
        <source>等待提示符(&amp;P)：</source>
        <translation>Wait for &amp;prompt:</translation>
    </message>
    <message>
        <source>每发一行，等设备在行首显示这个提示符后再发下一行</source>
        <translation>After each line, wait until the device shows this prompt at the start of a line</translation>
    </message>
    <message>
        <source>默认是开始前收到的最后一行，例如 U-Boot 的 “=&gt; ”</source>
        <translation>By default the last line received before starting, for example U-Boot&apos;s &quot;=&gt; &quot;</translation>
    </message>
    <message>
        <source>固定间隔(&amp;G)：</source>
        <translation>Fixed &amp;gap:</translation>
    </message>
    <message>
        <source>每发一行，等这么久再发下一行</source>
        <translation>After each line, wait this long before the next</translation>
    </message>
    <message>
        <source>一行发出后等提示符最多等这么久，超时即停止</source>
        <translation>How long to wait for the prompt after a line; past that the run stops</translation>
    </message>
    <message>
        <source>设备的回答里出现其中任何一行文字时立即停止，并指出是第几行</source>
        <translation>Stop at once when the device&apos;s answer contains any of these lines, and say which line caused it</translation>
    </message>
    <message>
        <source>开始逐行发送；发送中再按一次即停止</source>
        <translation>Start sending line by line; press again while sending to stop</translation>
    </message>
    <message>
        <source>每行超时(&amp;T)：</source>
        <translation>&amp;Timeout per line:</translation>
    </message>
    <message>
        <source>失败标志(&amp;E)：</source>
        <translation>Fail&amp;ure marks:</translation>
    </message>
    <message>
        <source>选择要逐行发送的文件</source>
        <translation>Choose the file to send line by line</translation>
    </message>
    <message>
        <source>已发送 %1/%2 行（第 %3 行）</source>
        <translation>Sent %1/%2 lines (line %3)</translation>
    </message>
    <message>
        <source>无法读取 %1：%2。请选择另一个文件</source>
        <translation>Cannot read %1: %2. Choose another file</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>开始(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>自动应答</source>
        <translation>Auto reply</translation>
    </message>
    <message>
        <source>自动应答(&amp;A)…</source>
        <translation>&amp;Auto Reply…</translation>
    </message>
    <message>
        <source>收到某段内容时自动发送应答，例如停止 U-Boot 的自动启动</source>
        <translation>Send a reply automatically when certain data arrives, for example to stop U-Boot&apos;s autoboot</translation>
    </message>
    <message>
        <source>逐行 %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>逐行发送(&amp;L)…</source>
        <translation>Send &amp;Line by Line…</translation>
    </message>
    <message>
        <source>把发送框或文本文件逐行发送，每行等设备的提示符回来再发下一行</source>
        <translation>Send the send box or a text file line by line, waiting for the device&apos;s prompt after each line</translation>
    </message>
    <message>
        <source>逐行发送中；单击停止</source>
        <translation>Sending line by line; click to stop</translation>
    </message>
    <message>
        <source>逐行 %1/%2</source>
        <translation>Line %1/%2</translation>
    </message>
    <message>
        <source> 逐行发送】 </source>
        <translation> Line send】 </translation>
    </message>
    <message>
        <source>脚本</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>串口已关闭，脚本已停止</source>
        <translation>The port was closed; the script stopped</translation>
    </message>
    <message>
        <source> 脚本】 </source>
        <translation> Script】 </translation>
    </message>
    <message>
        <source>脚本(&amp;J)…</source>
        <translation>Scrip&amp;t…</translation>
    </message>
    <message>
        <source>用 JavaScript 脚本发送、等待设备的回答并记录结果</source>
        <translation>Send, wait for the device&apos;s answers and record the results with a JavaScript script</translation>
    </message>
    <message>
        <source>没有运行：请先打开串口</source>
        <translation>Not running: open the port first</translation>
    </message>
    <message>
        <source>已有脚本在运行：请先停止它</source>
        <translation>A script is already running: stop it first</translation>
    </message>
    <message>
        <source>设置(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>发送(&amp;E)</source>
        <translation>S&amp;end</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于软件(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>显示版本和说明</source>
        <translation>Show the version and notes</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>关闭窗口，结束程序</source>
        <translation>Close the window and end the program</translation>
    </message>
    <message>
        <source>快捷发送(&amp;Q)…</source>
        <translation>&amp;Quick Send…</translation>
    </message>
    <message>
        <source>打开常用指令列表，单击发送或按顺序全部发送</source>
        <translation>Open the list of common commands; click one to send it, or send them all in order</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>	已保存</source>
        <translation><byte value="xd"/><byte value="xd"/>	saved</translation>
    </message>
    <message>
        <source>请选择要保存接收数据的目录</source>
        <translation>Choose the folder to save received data in</translation>
    </message>
    <message>
        <source>波形(&amp;W)</source>
        <translation>&amp;Plot</translation>
    </message>
    <message>
        <source>在单独的窗口中把收到的各行数值画成曲线</source>
        <translation>Draw the numbers in the received lines as curves in a window of their own</translation>
    </message>
    <message>
        <source>自动重连(&amp;R)</source>
        <translation>Auto &amp;Reconnect</translation>
    </message>
    <message>
        <source>串口断开后，同一设备回来时自动重新打开</source>
        <translation>After the port is lost, reopen it when the same device comes back</translation>
    </message>
    <message>
        <source>等待重连</source>
        <translation>Waiting to reconnect</translation>
    </message>
    <message>
        <source>串口已断开，等待同一设备回来后自动重新打开；单击打开串口或取消 设置 → 自动重连 即停止等待</source>
        <translation>The port was lost; it is reopened when the same device comes back. Click Open or untick Settings → Auto Reconnect to stop waiting</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>单击关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>波特率设定有误<byte value="xd"/> 请重新输入</source>
        <translation>Wrong baud rate<byte value="xd"/> Please enter it again</translation>
    </message>
    <message>
        <source>波特率不能为 0<byte value="xd"/> 请选择或输入设备所用的波特率，如 115200</source>
        <translation>The baud rate cannot be 0<byte value="xd"/> Choose or type the rate the device uses, such as 115200</translation>
    </message>
    <message>
        <source>十六进制显示        </source>
        <translation>Hex display</translation>
    </message>
    <message>
        <source>普通字符显示        </source>
        <translation>Text display</translation>
    </message>
    <message>
        <source>停止显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>继续显示</source>
        <translation>Resume display</translation>
    </message>
    <message>
        <source>查找(&amp;S)…</source>
        <translation>&amp;Find…</translation>
    </message>
    <message>
        <source>在接收区中查找文字，标出每一处</source>
        <translation>Find text in the receive area and mark every match</translation>
    </message>
    <message>
        <source>查找下一个(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>选中接收区中的下一处</source>
        <translation>Select the next match in the receive area</translation>
    </message>
    <message>
        <source>查找上一个(&amp;P)</source>
        <translation>Find &amp;Previous</translation>
    </message>
    <message>
        <source>选中接收区中的上一处</source>
        <translation>Select the previous match in the receive area</translation>
    </message>
    <message>
        <source>Tavrel串口软件</source>
        <translation>Tavrel Serial Terminal</translation>
    </message>
    <message>
        <source>COM源设置</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>COM口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率   </source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>校验位   </source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>数据位   </source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止位   </source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>数据区</source>
        <translation>Receive</translation>
    </message>
    <message>
        <source>清空接收</source>
        <translation>Clear received</translation>
    </message>
    <message>
        <source>暂停显示</source>
        <translation>Pause display</translation>
    </message>
    <message>
        <source>接收数据Rx:0 绿色</source>
        <translation>RX:0 green</translation>
    </message>
    <message>
        <source>发送数据Tx:0 白色</source>
        <translation>TX:0 white</translation>
    </message>
    <message>
        <source>清零计数</source>
        <translation>Reset counts</translation>
    </message>
    <message>
        <source>自动清空接收</source>
        <translation>Auto-clear</translation>
    </message>
    <message>
        <source>保存数据  </source>
        <translation>Save</translation>
    </message>
    <message>
        <source>更改路径   </source>
        <translation>Folder…</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
    <message>
        <source>发送区校检</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>关闭发送显示</source>
        <translation>Hide sent</translation>
    </message>
    <message>
        <source>发送区设置</source>
        <translation>Send settings</translation>
    </message>
    <message>
        <source>定时</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>十六进制   </source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>发送周期    </source>
        <translation>Period</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>  注:选16进制后，自动从发送框取16进发送，16进制写如：12 34 FF 22 10                         </source>
        <translation>  Note: with Hex ticked, the box is sent as bytes, e.g. 12 34 FF 22 10</translation>
    </message>
    <message>
        <source>选择发送文件</source>
        <translation>Choose file…</translation>
    </message>
    <message>
        <source>还没有选择文件</source>
        <translation>No file chosen yet</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Load file</translation>
    </message>
    <message>
        <source>接收数据:</source>
        <translation>RX: </translation>
    </message>
    <message>
        <source>发送数据:</source>
        <translation>TX: </translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>更改保存接收数据的目录</source>
        <translation>Change the folder received data is saved in</translation>
    </message>
    <message>
        <source>不在接收区显示发送的内容</source>
        <translation>Do not show what is sent in the receive area</translation>
    </message>
    <message>
        <source>选择要载入发送框的文件</source>
        <translation>Choose a file to load into the send box</translation>
    </message>
    <message>
        <source>把所选文件载入发送框</source>
        <translation>Load the chosen file into the send box</translation>
    </message>
    <message>
        <source>正在连接…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>正在连接网络端口；单击此处或 取消连接 即中止</source>
        <translation>Connecting to the network port; click here or Cancel to stop</translation>
    </message>
    <message>
        <source>线路设置不适用</source>
        <translation>Line settings do not apply</translation>
    </message>
    <message>
        <source>tcp:// 和 udp:// 端口只传字节：波特率、校验、数据位、停止位和控制线由远端（如 ser2net）自己的设置决定。要在这里设置线路，请用 rfc2217:// 连接</source>
        <translation>tcp:// and udp:// ports carry bytes only: the baud rate, parity, data bits, stop bits and control lines are set by the far end (such as ser2net). To set the line from here, connect with rfc2217://</translation>
    </message>
    <message>
        <source>取消连接</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在连接 %1；单击此处或 取消连接 即中止</source>
        <translation>Connecting to %1; click here or Cancel to stop</translation>
    </message>
    <message>
        <source>共享端口(&amp;H)…</source>
        <translation>S&amp;hare Port on Network…</translation>
    </message>
    <message>
        <source>让网络上的客户端（另一个 Tavrel、pySerial、telnet）一起使用打开的串口</source>
        <translation>Let clients on the network (another Tavrel, pySerial, telnet) use the open port too</translation>
    </message>
    <message>
        <source> 共享】 </source>
        <translation> Share】 </translation>
    </message>
    <message>
        <source>文件传输进行中：传输结束前不发送其他内容</source>
        <translation>A file transfer is running: nothing else is sent until it ends</translation>
    </message>
    <message>
        <source> 文件传输】 </source>
        <translation> Transfer】 </translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>Send File</translation>
    </message>
    <message>
        <source>接收文件</source>
        <translation>Receive File</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Receive</translation>
    </message>
    <message>
        <source>%1 %2 字节</source>
        <translation>%1 %2 bytes</translation>
    </message>
    <message>
        <source>发送文件(&amp;U)…</source>
        <translation>Send F&amp;ile…</translation>
    </message>
    <message>
        <source>用 XMODEM、YMODEM 或 ZMODEM 把文件发给设备，例如 U-Boot 的 loady</source>
        <translation>Send a file to the device with XMODEM, YMODEM or ZMODEM, for example to U-Boot&apos;s loady</translation>
    </message>
    <message>
        <source>接收文件(&amp;D)…</source>
        <translation>Recei&amp;ve File…</translation>
    </message>
    <message>
        <source>用 XMODEM、YMODEM 或 ZMODEM 接收设备发来的文件</source>
        <translation>Receive a file from the device with XMODEM, YMODEM or ZMODEM</translation>
    </message>
    <message>
        <source>文件传输中；单击查看</source>
        <translation>File transfer running; click to see it</translation>
    </message>
    <message>
        <source>请先打开串口</source>
        <translation>Open the port first</translation>
    </message>
    <message>
        <source>串口还有未发出的内容：请等它发完再开始传输</source>
        <translation>The port still has data to send: wait until it has gone out, then start the transfer</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>[%1] 要求%2为 %3，串口未打开，未设置</source>
        <translation>[%1] %2: %3 asked for while the port is closed; not set</translation>
    </message>
    <message>
        <source>[%1] 要求%2为 %3，设备未接受，仍为 %4</source>
        <translation>[%1] %2: %3 asked for, the device did not take it; still %4</translation>
    </message>
    <message>
        <source>[%1] 将%2设为 %3</source>
        <translation>[%1] %2 set to %3</translation>
    </message>
</context>
<context>
    <name>TFrmQuickSend</name>
    <message>
        <source>快捷发送</source>
        <translation>Quick Send</translation>
    </message>
    <message>
        <source>原文件已保留为 %1，可手工修复后导入。</source>
        <translation>The original file was kept as %1; repair it by hand and import it.</translation>
    </message>
    <message>
        <source>原文件无法改名（%1），下次保存会覆盖它。</source>
        <translation>The original file could not be renamed (%1); the next save will overwrite it.</translation>
    </message>
    <message>
        <source>无法读取 %1：%2
%3</source>
        <translation>Cannot read %1: %2
%3</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>行尾</source>
        <translation>Ending</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>双击一条即发送它；回车发送选中的一条</source>
        <translation>Double-click an entry to send it; Enter sends the selected one</translation>
    </message>
    <message>
        <source>这条指令的名称</source>
        <translation>The name of this command</translation>
    </message>
    <message>
        <source>要发送的内容：文本，或十六进制字节如 01 03 00 00</source>
        <translation>What to send: text, or hex bytes such as 01 03 00 00</translation>
    </message>
    <message>
        <source>十六进制(&amp;H)</source>
        <translation>&amp;Hex</translation>
    </message>
    <message>
        <source>勾选时内容按十六进制字节发送</source>
        <translation>When ticked, the content is sent as hex bytes</translation>
    </message>
    <message>
        <source>换行处和末尾发送的行尾</source>
        <translation>The line ending sent at line breaks and at the end</translation>
    </message>
    <message>
        <source>附加在末尾的校验</source>
        <translation>The checksum added at the end</translation>
    </message>
    <message>
        <source>在列表末尾加一条</source>
        <translation>Add an entry at the end of the list</translation>
    </message>
    <message>
        <source>删除选中的一条</source>
        <translation>Delete the selected entry</translation>
    </message>
    <message>
        <source>选中的一条往前移</source>
        <translation>Move the selected entry up</translation>
    </message>
    <message>
        <source>选中的一条往后移</source>
        <translation>Move the selected entry down</translation>
    </message>
    <message>
        <source>发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>发送选中的一条</source>
        <translation>Send the selected entry</translation>
    </message>
    <message>
        <source>全部发送(&amp;L)</source>
        <translation>Send A&amp;ll</translation>
    </message>
    <message>
        <source>按顺序逐条发送，每两条之间等待所设的间隔</source>
        <translation>Send the entries one by one in order, waiting the set gap between two</translation>
    </message>
    <message>
        <source>全部发送时两条之间的间隔</source>
        <translation>The gap between two entries when sending all</translation>
    </message>
    <message>
        <source>循环(&amp;O)</source>
        <translation>L&amp;oop</translation>
    </message>
    <message>
        <source>发完最后一条后从第一条重新开始，直到停止</source>
        <translation>After the last entry start again from the first, until stopped</translation>
    </message>
    <message>
        <source>从文件读入列表，替换当前列表</source>
        <translation>Read a list from a file, replacing the current one</translation>
    </message>
    <message>
        <source>把列表写到文件</source>
        <translation>Write the list to a file</translation>
    </message>
    <message>
        <source>名称(&amp;N)：</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>内容(&amp;C)：</source>
        <translation>&amp;Content:</translation>
    </message>
    <message>
        <source>行尾(&amp;R)：</source>
        <translation>&amp;Line ending:</translation>
    </message>
    <message>
        <source>校验(&amp;K)：</source>
        <translation>Chec&amp;ksum:</translation>
    </message>
    <message>
        <source>间隔(&amp;T)：</source>
        <translation>Ga&amp;p:</translation>
    </message>
    <message>
        <source>指令 %1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>停止(&amp;L)</source>
        <translation>Stop A&amp;ll</translation>
    </message>
    <message>
        <source>导入快捷发送列表</source>
        <translation>Import Quick-Send List</translation>
    </message>
    <message>
        <source>导出快捷发送列表</source>
        <translation>Export Quick-Send List</translation>
    </message>
    <message>
        <source>无法导入 %1：%2</source>
        <translation>Cannot import %1: %2</translation>
    </message>
    <message>
        <source>无法导出到 %1：%2</source>
        <translation>Cannot export to %1: %2</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>无法保存 %1：%2
列表仍可使用；请用“导出”另存一份。</source>
        <translation>Cannot save %1: %2
The list can still be used; use &quot;Export&quot; to keep a copy.</translation>
    </message>
</context>
<context>
    <name>TFrmScript</name>
    <message>
        <source>脚本</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>JavaScript：send、sendHex、expect、readLine、wait、log、setDtr、setRts、port</source>
        <translation>JavaScript: send, sendHex, expect, readLine, wait, log, setDtr, setRts, port</translation>
    </message>
    <message>
        <source>脚本的 log() 输出、错误和结束信息</source>
        <translation>The script&apos;s log() output, errors and end</translation>
    </message>
    <message>
        <source>运行编辑器里的脚本；运行中再按一次即停止</source>
        <translation>Run the script in the editor; press again while it runs to stop it</translation>
    </message>
    <message>
        <source>打开(&amp;O)…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>打开脚本文件</source>
        <translation>Open a script file</translation>
    </message>
    <message>
        <source>保存(&amp;A)…</source>
        <translation>S&amp;ave…</translation>
    </message>
    <message>
        <source>把脚本保存到文件</source>
        <translation>Save the script to a file</translation>
    </message>
    <message>
        <source>最近打开或保存的十个脚本</source>
        <translation>The last ten scripts opened or saved</translation>
    </message>
    <message>
        <source>打开脚本</source>
        <translation>Open Script</translation>
    </message>
    <message>
        <source>JavaScript (*.js);;所有文件 (*)</source>
        <translation>JavaScript (*.js);;All files (*)</translation>
    </message>
    <message>
        <source>保存脚本</source>
        <translation>Save Script</translation>
    </message>
    <message>
        <source>无法打开 %1：%2。请选择另一个脚本</source>
        <translation>Cannot open %1: %2. Choose another script</translation>
    </message>
    <message>
        <source>无法保存到 %1：%2。请换一个文件夹</source>
        <translation>Cannot save to %1: %2. Choose another folder</translation>
    </message>
    <message>
        <source>开始运行 %1</source>
        <translation>Running %1</translation>
    </message>
    <message>
        <source>最近的脚本…</source>
        <translation>Recent scripts…</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
</context>
<context>
    <name>TFrmShare</name>
    <message>
        <source>共享端口</source>
        <translation>Share Port</translation>
    </message>
    <message>
        <source>客户端连接的 TCP 端口</source>
        <translation>The TCP port clients connect to</translation>
    </message>
    <message>
        <source>原始字节（tcp://）</source>
        <translation>Raw bytes (tcp://)</translation>
    </message>
    <message>
        <source>RFC 2217：客户端可设置波特率和控制线（rfc2217://）</source>
        <translation>RFC 2217: clients can set the baud rate and control lines (rfc2217://)</translation>
    </message>
    <message>
        <source>监听所有地址（其他机器也能连接）</source>
        <translation>Listen on all addresses (other machines can connect)</translation>
    </message>
    <message>
        <source>不勾选时只监听 127.0.0.1，只有本机的程序能连接</source>
        <translation>Unticked, only 127.0.0.1 is listened on, so only programs on this machine can connect</translation>
    </message>
    <message>
        <source>警告：共享没有密码，也不加密。网络上任何能连到本机这个端口的人，都能看到设备的输出、向设备发送数据；RFC 2217 方式下还能改线路设置、拨动 DTR/RTS 使设备复位。只在可信的网络上这样做；更稳妥的是只监听 127.0.0.1，让别人通过 SSH 隧道连接。</source>
        <translation>Warning: sharing has no password and no encryption. Anyone on the network who can reach this port of this machine sees the device&apos;s output and can send to the device; with RFC 2217 they can also change the line settings and toggle DTR/RTS to reset the device. Do this only on a network you trust; safer is to listen on 127.0.0.1 only and let others connect through an SSH tunnel.</translation>
    </message>
    <message>
        <source>端口(&amp;P)：</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>方式(&amp;M)：</source>
        <translation>&amp;Mode:</translation>
    </message>
    <message>
        <source>已连接的客户端（最多 %1 个）：</source>
        <translation>Connected clients (at most %1):</translation>
    </message>
    <message>
        <source>无法在端口 %1 上共享：%2。请换一个端口再试</source>
        <translation>Cannot share on port %1: %2. Try another port</translation>
    </message>
    <message>
        <source>停止共享(&amp;S)</source>
        <translation>&amp;Stop Sharing</translation>
    </message>
    <message>
        <source>开始共享(&amp;S)</source>
        <translation>&amp;Start Sharing</translation>
    </message>
    <message>
        <source>所有地址</source>
        <translation>all addresses</translation>
    </message>
    <message>
        <source>正在共享：%1 的端口 %2，客户端用 %3://本机地址:%2 连接</source>
        <translation>Sharing on port %2 of %1; clients connect with %3://this-machine:%2</translation>
    </message>
    <message>
        <source>未共享</source>
        <translation>Not shared</translation>
    </message>
    <message>
        <source>已拒绝 %1：已有 %2 个客户端</source>
        <translation>Refused %1: %2 clients are connected already</translation>
    </message>
    <message>
        <source>共享客户端 %1 接收太慢（积压超过 %2 MB），已断开它；端口照常工作</source>
        <translation>Share client %1 was too slow to receive (more than %2 MB waiting) and was disconnected; the port goes on working</translation>
    </message>
</context>
<context>
    <name>TFrmTransfer</name>
    <message>
        <source>发送文件</source>
        <translation>Send File</translation>
    </message>
    <message>
        <source>U-Boot 的 loady 用 YMODEM，loadx 用 XMODEM-1K；Linux 上的 rz/sz 用 ZMODEM。带 (lrzsz) 的一项由 lrzsz 的程序传输</source>
        <translation>U-Boot&apos;s loady takes YMODEM, loadx XMODEM-1K; rz/sz on Linux take ZMODEM. An entry marked (lrzsz) is carried by lrzsz&apos;s programs</translation>
    </message>
    <message>
        <source>浏览(&amp;B)…</source>
        <translation>&amp;Browse…</translation>
    </message>
    <message>
        <source>开始(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>停止传输，并通知对方取消（CAN CAN）</source>
        <translation>Stop the transfer and tell the other end to cancel (CAN CAN)</translation>
    </message>
    <message>
        <source>协议(&amp;P)：</source>
        <translation>&amp;Protocol:</translation>
    </message>
    <message>
        <source>接收文件</source>
        <translation>Receive File</translation>
    </message>
    <message>
        <source>文件(&amp;F)：</source>
        <translation>&amp;File:</translation>
    </message>
    <message>
        <source>保存到(&amp;F)：</source>
        <translation>Save &amp;to:</translation>
    </message>
    <message>
        <source>要发送的文件；YMODEM 和 ZMODEM 可一次发送多个，每个用双引号括起</source>
        <translation>The files to send; YMODEM and ZMODEM can send several at once, each in double quotes</translation>
    </message>
    <message>
        <source>收到的文件放在这个文件夹；同名文件不会被覆盖，新文件名后加编号</source>
        <translation>Received files go into this folder; a file of the same name is not overwritten, the new one gets a number</translation>
    </message>
    <message>
        <source>选择要发送的文件</source>
        <translation>Choose the files to send</translation>
    </message>
    <message>
        <source>选择保存的文件夹</source>
        <translation>Choose the folder to save in</translation>
    </message>
    <message>
        <source>等待对方开始接收…</source>
        <translation>Waiting for the other end to start receiving…</translation>
    </message>
    <message>
        <source>等待对方开始发送…</source>
        <translation>Waiting for the other end to start sending…</translation>
    </message>
    <message>
        <source>选择保存接收文件的文件夹</source>
        <translation>Choose the folder for received files</translation>
    </message>
    <message>
        <source>没有找到 %1：它属于 lrzsz。请安装 Debian 软件包 lrzsz（sudo apt-get install lrzsz），或改用内置的 XMODEM / YMODEM。</source>
        <translation>%1 was not found: it comes with lrzsz. Install the Debian package lrzsz (sudo apt-get install lrzsz), or use the built-in XMODEM / YMODEM.</translation>
    </message>
    <message>
        <source>文件：%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>线路字节：%1</source>
        <translation>Line bytes: %1</translation>
    </message>
    <message>
        <source>块：由 %1 传输</source>
        <translation>Blocks: carried by %1</translation>
    </message>
    <message>
        <source>（第 %1 个，共 %2 个）</source>
        <translation> (%1 of %2)</translation>
    </message>
    <message>
        <source>字节：%1 / %2</source>
        <translation>Bytes: %1 / %2</translation>
    </message>
    <message>
        <source>字节：%1</source>
        <translation>Bytes: %1</translation>
    </message>
    <message>
        <source>块：%1 字节，%2%3    重试：%4    对方应答：%5</source>
        <translation>Block: %1 bytes, %2%3    Retries: %4    Answer: %5</translation>
    </message>
    <message>
        <source>校验和</source>
        <translation>checksum</translation>
    </message>
    <message>
        <source>，不等应答</source>
        <translation>, streaming</translation>
    </message>
    <message>
        <source>速率：%1    用时：%2</source>
        <translation>Rate: %1    Time: %2</translation>
    </message>
    <message>
        <source>    剩余：%1</source>
        <translation>    Left: %1</translation>
    </message>
</context>
<context>
    <name>TLanguageMenu</name>
    <message>
        <source>语言(&amp;N)</source>
        <translation>La&amp;nguage</translation>
    </message>
    <message>
        <source>界面的语言，下次启动时生效</source>
        <translation>The language of the interface, used from the next start</translation>
    </message>
</context>
<context>
    <name>TLineBreak</name>
    <message>
        <source>发送中断 (250 ms)(&amp;B)</source>
        <translation>Send &amp;Break (250 ms)</translation>
    </message>
    <message>
        <source>串口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>此端口没有可以中断的线路（例如伪终端）</source>
        <translation>This port has no line to break (a pseudo-terminal, for example)</translation>
    </message>
    <message>
        <source>让发送线保持 250 毫秒的中断状态 (Break)</source>
        <translation>Hold the transmit line in the break state for 250 ms</translation>
    </message>
</context>
<context>
    <name>TLineErrors</name>
    <message>
        <source>线路错误清零(&amp;E)</source>
        <translation>Reset Line &amp;Errors</translation>
    </message>
    <message>
        <source>把状态栏中的线路错误计数清零</source>
        <translation>Reset the line error counts in the status bar</translation>
    </message>
</context>
<context>
    <name>TLineSender</name>
    <message>
        <source>没有要发送的行：请在发送框里写命令，或选择一个文本文件</source>
        <translation>No lines to send: write commands in the send box, or choose a text file</translation>
    </message>
    <message>
        <source>还不知道提示符：请先按回车让设备显示提示符，或填写提示符，或改用固定间隔</source>
        <translation>The prompt is not known yet: press Enter first so that the device shows its prompt, fill in the prompt, or use a fixed gap</translation>
    </message>
    <message>
        <source>提示符：</source>
        <translation>Prompt: </translation>
    </message>
    <message>
        <source>失败模式 %1：%2</source>
        <translation>Failure mark %1: %2</translation>
    </message>
    <message>
        <source>逐行发送完成：%1 行</source>
        <translation>Line-by-line send finished: %1 lines</translation>
    </message>
    <message>
        <source>逐行发送在第 %1 行停止：设备回答 %2。请改正这一行后再发送</source>
        <translation>Line-by-line send stopped at line %1: the device answered %2. Correct this line and send again</translation>
    </message>
    <message>
        <source>逐行发送在第 %1 行停止：%2 ms 内没有等到提示符 %3。请检查提示符，或加长超时</source>
        <translation>Line-by-line send stopped at line %1: no prompt %3 within %2 ms. Check the prompt, or lengthen the timeout</translation>
    </message>
    <message>
        <source>逐行发送在第 %1 行停止：这一行没有发出去。请打开串口，或等输出恢复后再发送</source>
        <translation>Line-by-line send stopped at line %1: the line did not go out. Open the port, or wait for output to resume, and send again</translation>
    </message>
    <message>
        <source>逐行发送已停止：发出了 %1 行，共 %2 行</source>
        <translation>Line-by-line send stopped: %1 of %2 lines sent</translation>
    </message>
</context>
<context>
    <name>TModemLines</name>
    <message>
        <source>此端口没有调制解调器控制线（例如伪终端）</source>
        <translation>This port has no modem control lines (a pseudo-terminal, for example)</translation>
    </message>
    <message>
        <source>串口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>CTS（清除发送）：对方准备好接收</source>
        <translation>CTS (Clear To Send): the other end is ready to receive</translation>
    </message>
    <message>
        <source>DSR（数据设备就绪）：对方设备已就绪</source>
        <translation>DSR (Data Set Ready): the other device is ready</translation>
    </message>
    <message>
        <source>DCD（载波检测）：线路已连接</source>
        <translation>DCD (Data Carrier Detect): the line is connected</translation>
    </message>
    <message>
        <source>RI（振铃指示）：振铃时闪亮</source>
        <translation>RI (Ring Indicator): flashes on a ring</translation>
    </message>
    <message>
        <source>控制线(&amp;L)</source>
        <translation>Control &amp;Lines</translation>
    </message>
    <message>
        <source>DTR 有效(&amp;D)</source>
        <translation>&amp;DTR On</translation>
    </message>
    <message>
        <source>立即设置 DTR 线（串口打开时）</source>
        <translation>Set the DTR line now (while the port is open)</translation>
    </message>
    <message>
        <source>RTS 有效(&amp;R)</source>
        <translation>&amp;RTS On</translation>
    </message>
    <message>
        <source>立即设置 RTS 线（串口打开时）</source>
        <translation>Set the RTS line now (while the port is open)</translation>
    </message>
    <message>
        <source>打开串口时 DTR 有效(&amp;T)</source>
        <translation>DTR On at Open (&amp;T)</translation>
    </message>
    <message>
        <source>取消后打开串口时 DTR 保持无效，不会复位用 DTR 复位的开发板</source>
        <translation>Untick to keep DTR off while the port opens, so that boards reset by DTR are not reset</translation>
    </message>
    <message>
        <source>打开串口时 RTS 有效(&amp;S)</source>
        <translation>RTS On at Open (&amp;S)</translation>
    </message>
    <message>
        <source>取消后打开串口时 RTS 保持无效</source>
        <translation>Untick to keep RTS off while the port opens</translation>
    </message>
    <message>
        <source>：打开后单击切换 </source>
        <translation>: open the port, then click to switch </translation>
    </message>
    <message>
        <source>，无法设置 </source>
        <translation>, cannot set </translation>
    </message>
    <message>
        <source> 由 </source>
        <translation> is driven by </translation>
    </message>
    <message>
        <source> 流控自动控制</source>
        <translation> flow control</translation>
    </message>
    <message>
        <source> 有效</source>
        <translation> on</translation>
    </message>
    <message>
        <source> 无效</source>
        <translation> off</translation>
    </message>
    <message>
        <source>：单击切换。许多开发板（如 ESP32、Arduino）用 DTR 和 RTS 复位或进入下载模式</source>
        <translation>: click to switch. Many boards (ESP32, Arduino) reset or enter their boot loader on DTR and RTS</translation>
    </message>
    <message>
        <source>
当前：有效</source>
        <translation>
Now: on</translation>
    </message>
    <message>
        <source>
当前：无效</source>
        <translation>
Now: off</translation>
    </message>
</context>
<context>
    <name>TNames</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>正则</source>
        <translation>Regex</translation>
    </message>
</context>
<context>
    <name>TPlotWindow</name>
    <message>
        <source>波形 - Tavrel</source>
        <translation>Plot - Tavrel</translation>
    </message>
    <message>
        <source>滚轮缩放时间轴，Ctrl+滚轮缩放数值轴，拖动平移，双击复位；单击图例显示或隐藏曲线</source>
        <translation>Wheel zooms the time axis, Ctrl+wheel the value axis; drag to pan, double-click to reset; click a legend entry to show or hide its curve</translation>
    </message>
    <message>
        <source>导出图片(&amp;P)...</source>
        <translation>Export &amp;Picture...</translation>
    </message>
    <message>
        <source>把当前的图保存为 PNG 图片</source>
        <translation>Save the plot as a PNG picture</translation>
    </message>
    <message>
        <source>导出数据(&amp;D)...</source>
        <translation>Export &amp;Data...</translation>
    </message>
    <message>
        <source>把保留的全部数据保存为 CSV 文件</source>
        <translation>Save all kept points as a CSV file</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>关闭波形窗口</source>
        <translation>Close the plot window</translation>
    </message>
    <message>
        <source>暂停(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>冻结画面；数据照常记录</source>
        <translation>Freeze the picture; data is still recorded</translation>
    </message>
    <message>
        <source>复位(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>恢复自动范围，继续实时显示（也可双击图）</source>
        <translation>Back to automatic ranges and the live view (or double-click the plot)</translation>
    </message>
    <message>
        <source>清空(&amp;L)</source>
        <translation>C&amp;lear</translation>
    </message>
    <message>
        <source>清除全部曲线和数据</source>
        <translation>Clear all curves and data</translation>
    </message>
    <message>
        <source>按时间(&amp;T)</source>
        <translation>By &amp;Time</translation>
    </message>
    <message>
        <source>横轴为时间；不选时为数据序号</source>
        <translation>Time on the x axis; unticked, the sample number</translation>
    </message>
    <message>
        <source>保留点数(&amp;N)</source>
        <translation>Kept &amp;Points</translation>
    </message>
    <message>
        <source>每条曲线保留最近的多少个点</source>
        <translation>How many of the latest points each curve keeps</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>波形</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source> 保留点数 </source>
        <translation> Kept points </translation>
    </message>
    <message>
        <source>数据行太快：每秒最多画 %1 行，已跳过 %2 行</source>
        <translation>Data lines are too fast: at most %1 lines a second are drawn, %2 lines skipped</translation>
    </message>
    <message>
        <source>导出图片</source>
        <translation>Export Picture</translation>
    </message>
    <message>
        <source>波形.png</source>
        <translation>plot.png</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>已导出 </source>
        <translation>Exported </translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export Data</translation>
    </message>
    <message>
        <source>波形.csv</source>
        <translation>plot.csv</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>时间 (秒)</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>Sample</translation>
    </message>
</context>
<context>
    <name>TQuickSendList</name>
    <message>
        <source>不是快捷发送列表</source>
        <translation>not a quick-send list</translation>
    </message>
    <message>
        <source>文件大于 4 MB，不是快捷发送列表；请选择导出的列表文件</source>
        <translation>The file is larger than 4 MB, so it is not a quick-send list; choose an exported list file</translation>
    </message>
</context>
<context>
    <name>TReceiveCap</name>
    <message>
        <source> 提示】 接收区已满 (%1)，最早的行开始删除；要保留全部数据，请用 工具 → 记录到文件</source>
        <translation> Note】 The receive area is full (%1); the oldest rows are being removed. To keep all data, use Tools → Record to File</translation>
    </message>
</context>
<context>
    <name>TReceiveMemo</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>TRowTable</name>
    <message>
        <source>新增(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>上移(&amp;U)</source>
        <translation>Move &amp;Up</translation>
    </message>
    <message>
        <source>下移(&amp;W)</source>
        <translation>Move Do&amp;wn</translation>
    </message>
    <message>
        <source>导入(&amp;I)…</source>
        <translation>&amp;Import…</translation>
    </message>
    <message>
        <source>导出(&amp;E)…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>JSON (*.json);;所有文件 (*)</source>
        <translation>JSON (*.json);;All files (*)</translation>
    </message>
</context>
<context>
    <name>TScriptApi</name>
    <message>
        <source>expect：%1 ms 内没有等到 %2</source>
        <translation>expect: %2 did not arrive within %1 ms</translation>
    </message>
    <message>
        <source>脚本跟不上收到的数据：最早的 %1 个字符已丢弃</source>
        <translation>The script cannot keep up with the received data: the oldest %1 characters were dropped</translation>
    </message>
</context>
<context>
    <name>TScriptRunner</name>
    <message>
        <source>脚本已停止</source>
        <translation>The script stopped</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>脚本运行完毕</source>
        <translation>The script finished</translation>
    </message>
</context>
<context>
    <name>TSendHold</name>
    <message>
        <source>输出受阻</source>
        <translation>Output held</translation>
    </message>
    <message>
        <source>串口已断开：发送未被接受，也未计数和回显。
请关闭串口后重新打开，或勾选 设置 → 自动重连。</source>
        <translation>The port is gone: the send was not accepted, counted or echoed.
Close the port and open it again, or tick Settings → Auto Reconnect.</translation>
    </message>
    <message>
        <source>发送队列已满，新的发送未被接受，也未计数和回显（定时发送暂停）。
</source>
        <translation>The send queue is full: new sends are not accepted, counted or echoed (timed sending pauses).
</translation>
    </message>
    <message>
        <source>输出已等待 %1 秒，%2 字节待发送。
</source>
        <translation>Output has waited %1 s, %2 bytes waiting.
</translation>
    </message>
    <message>
        <source>原因：</source>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>
上一次发送还剩 %1 字节，队列空出后继续发送</source>
        <translation>
%1 bytes of the last send are left; they go out once the queue has room</translation>
    </message>
</context>
<context>
    <name>TSendMenus</name>
    <message>
        <source>行尾(&amp;L)</source>
        <translation>&amp;Line Ending</translation>
    </message>
    <message>
        <source>末尾也加行尾(&amp;A)</source>
        <translation>Line Ending at the &amp;End too</translation>
    </message>
    <message>
        <source>在发送内容的最后再加一个行尾，单行 AT 指令也能以回车结束；十六进制发送不加行尾</source>
        <translation>Add one more line ending after the whole text, so that a one-line AT command ends with CR too; hex sends get none</translation>
    </message>
    <message>
        <source>校验(&amp;K)</source>
        <translation>Chec&amp;ksum</translation>
    </message>
    <message>
        <source>标记校验不符的接收(&amp;M)</source>
        <translation>&amp;Mark Received Blocks That Fail</translation>
    </message>
    <message>
        <source>收到的数据块若末尾不是其余字节的所选校验，在该行末尾标出</source>
        <translation>Mark at the end of its line a received block that does not end with the chosen checksum of its other bytes</translation>
    </message>
    <message>
        <source>换行发送为回车加换行 (0D 0A)</source>
        <translation>Line breaks are sent as CR LF (0D 0A)</translation>
    </message>
    <message>
        <source>换行发送为换行 (0A)，多数开发板用它</source>
        <translation>Line breaks are sent as LF (0A), which most boards use</translation>
    </message>
    <message>
        <source>换行发送为回车 (0D)，AT 指令用它</source>
        <translation>Line breaks are sent as CR (0D), which AT commands use</translation>
    </message>
    <message>
        <source>换行不发送，各行连在一起</source>
        <translation>Line breaks are not sent; the lines run together</translation>
    </message>
    <message>
        <source>不附加校验</source>
        <translation>No checksum</translation>
    </message>
    <message>
        <source>附加 1 字节：各字节之和的低 8 位</source>
        <translation>Adds 1 byte: the low 8 bits of the sum of the bytes</translation>
    </message>
    <message>
        <source>附加 1 字节：各字节的异或</source>
        <translation>Adds 1 byte: the XOR of the bytes</translation>
    </message>
    <message>
        <source>附加 1 字节：CRC-8 (多项式 07)</source>
        <translation>Adds 1 byte: CRC-8 (polynomial 07)</translation>
    </message>
    <message>
        <source>附加 2 字节：Modbus RTU 的 CRC，低字节在前</source>
        <translation>Adds 2 bytes: Modbus RTU&apos;s CRC, low byte first</translation>
    </message>
    <message>
        <source>附加 2 字节：XMODEM 的 CRC，高字节在前</source>
        <translation>Adds 2 bytes: XMODEM&apos;s CRC, high byte first</translation>
    </message>
    <message>
        <source>附加 4 字节：CRC-32 (与 zip 相同)，高字节在前</source>
        <translation>Adds 4 bytes: CRC-32 (as in zip), high byte first</translation>
    </message>
    <message>
        <source>；文本加在行尾之前，十六进制不加行尾</source>
        <translation>; text gets it before the line ending, hex gets no line ending</translation>
    </message>
    <message>
        <source>  [校验不符]</source>
        <translation>  [checksum fails]</translation>
    </message>
</context>
<context>
    <name>TStampMenu</name>
    <message>
        <source>时间戳(&amp;T)</source>
        <translation>&amp;Time Stamps</translation>
    </message>
    <message>
        <source>&amp;1 按块到秒 (默认)</source>
        <translation>&amp;1 Per block, to the second (default)</translation>
    </message>
    <message>
        <source>每收到一块数据一行，时间到秒</source>
        <translation>One line per received block, stamped to the second</translation>
    </message>
    <message>
        <source>&amp;2 按块到毫秒</source>
        <translation>&amp;2 Per block, to the millisecond</translation>
    </message>
    <message>
        <source>每收到一块数据一行，时间到毫秒</source>
        <translation>One line per received block, stamped to the millisecond</translation>
    </message>
    <message>
        <source>&amp;3 按行到毫秒</source>
        <translation>&amp;3 Per line, to the millisecond</translation>
    </message>
    <message>
        <source>每一行一个时间戳（该行第一个字节到达的时间，到毫秒）；分几块到达的一行仍是一行</source>
        <translation>A stamp on every line (when its first byte arrived, to the millisecond); a line that arrives in several blocks is still one line</translation>
    </message>
</context>
<context>
    <name>TStreamMatcher</name>
    <message>
        <source>模式是空的：请填写要等待的文字</source>
        <translation>The pattern is empty: fill in the text to wait for</translation>
    </message>
    <message>
        <source>十六进制模式里没有数字：请写成 0D 0A 这样的字节</source>
        <translation>The hex pattern has no digits: write bytes such as 0D 0A</translation>
    </message>
    <message>
        <source>正则表达式是空的：请填写要等待的模式</source>
        <translation>The regular expression is empty: fill in the pattern to wait for</translation>
    </message>
    <message>
        <source>正则表达式有误（第 %1 个字符）：%2，请改正</source>
        <translation>The regular expression is wrong (character %1): %2; correct it</translation>
    </message>
    <message>
        <source>模式太长：最多 %1 个字节，请缩短</source>
        <translation>The pattern is too long: at most %1 bytes; shorten it</translation>
    </message>
    <message>
        <source>没有模式</source>
        <translation>No pattern</translation>
    </message>
</context>
<context>
    <name>TTerminalMenu</name>
    <message>
        <source>日志(&amp;L)</source>
        <translation>&amp;Log</translation>
    </message>
    <message>
        <source>接收区按行显示收到的数据，每行带时间戳（默认）</source>
        <translation>The receive area shows received data as lines, each stamped (the default)</translation>
    </message>
    <message>
        <source>终端(&amp;T)</source>
        <translation>&amp;Terminal</translation>
    </message>
    <message>
        <source>接收区换成终端屏幕：颜色、光标移动、全屏程序（top、vi）都按终端显示，按键直接发给设备</source>
        <translation>The receive area becomes a terminal screen: colours, cursor movement and full-screen programs (top, vi) show as on a terminal, and keys go straight to the device</translation>
    </message>
    <message>
        <source>终端(&amp;M)</source>
        <translation>Ter&amp;minal</translation>
    </message>
    <message>
        <source>回车发送(&amp;E)</source>
        <translation>&amp;Enter Sends</translation>
    </message>
    <message>
        <source>&amp;1 CR (默认)</source>
        <translation>&amp;1 CR (default)</translation>
    </message>
    <message>
        <source>回车键发送 0D，如 picocom、tio</source>
        <translation>Enter sends 0D, as in picocom and tio</translation>
    </message>
    <message>
        <source>回车键发送 0A</source>
        <translation>Enter sends 0A</translation>
    </message>
    <message>
        <source>回车键发送 0D 0A</source>
        <translation>Enter sends 0D 0A</translation>
    </message>
    <message>
        <source>退格发送(&amp;B)</source>
        <translation>&amp;Backspace Sends</translation>
    </message>
    <message>
        <source>&amp;1 DEL (默认)</source>
        <translation>&amp;1 DEL (default)</translation>
    </message>
    <message>
        <source>退格键发送 7F，如 xterm</source>
        <translation>Backspace sends 7F, as in xterm</translation>
    </message>
    <message>
        <source>退格键发送 08（有的设备只认它）</source>
        <translation>Backspace sends 08 (some devices know only this)</translation>
    </message>
    <message>
        <source>接收区的视图：日志或终端，点击更改</source>
        <translation>The receive area&apos;s view: log or terminal; click to change</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminal</translation>
    </message>
</context>
<context>
    <name>TTerminalView</name>
    <message>
        <source>查找（回车向上，Shift+回车向下，Esc 关闭）</source>
        <translation>Find (Enter searches up, Shift+Enter down, Esc closes)</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+Shift+C</source>
        <translation>&amp;Copy	Ctrl+Shift+C</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+Shift+V</source>
        <translation>&amp;Paste	Ctrl+Shift+V</translation>
    </message>
    <message>
        <source>查找(&amp;F)…	Ctrl+Shift+F</source>
        <translation>&amp;Find…	Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>清空(&amp;L)</source>
        <translation>C&amp;lear</translation>
    </message>
</context>
<context>
    <name>TTextCodec</name>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>TViewMenu</name>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>显示转义序列(&amp;E)</source>
        <translation>Show &amp;Escape Sequences</translation>
    </message>
    <message>
        <source>勾选后，颜色等终端转义序列和退格按收到的样子显示（调试终端驱动时用）；不勾选时显示颜色、隐藏其余序列、退格删去前一个字符</source>
        <translation>When ticked, colour and other terminal escape sequences and backspaces show as they arrived (for debugging a terminal driver); unticked, colours show, other sequences are hidden and a backspace removes the character before it</translation>
    </message>
</context>
<context>
    <name>TransferJob</name>
    <message>
        <source>请先选择要发送的文件</source>
        <translation>Choose the files to send first</translation>
    </message>
    <message>
        <source>XMODEM 一次只能发送一个文件：请只选一个，或改用 YMODEM / ZMODEM</source>
        <translation>XMODEM sends one file at a time: choose only one, or use YMODEM / ZMODEM</translation>
    </message>
    <message>
        <source>请先选择保存接收文件的文件夹</source>
        <translation>Choose the folder for received files first</translation>
    </message>
</context>
<context>
    <name>TransferText</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 时 %2 分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>开始发送 %1（%2 字节），%3</source>
        <translation>Sending %1 (%2 bytes), %3</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>开始接收到 %1，%2</source>
        <translation>Receiving into %1, %2</translation>
    </message>
    <message>
        <source>%1 字节，用时 %2，%3</source>
        <translation>%1 bytes in %2, %3</translation>
    </message>
    <message>
        <source>，重试 %1 次</source>
        <translation>, %1 retries</translation>
    </message>
    <message>
        <source>发送完成：%1，%2</source>
        <translation>Sent: %1, %2</translation>
    </message>
    <message>
        <source>接收完成：%1（在 %2），%3</source>
        <translation>Received: %1 (in %2), %3</translation>
    </message>
    <message>
        <source>%1已取消：%2（%3）</source>
        <translation>%1 cancelled: %2 (%3)</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Receiving</translation>
    </message>
    <message>
        <source>%1失败：%2（%3）</source>
        <translation>%1 failed: %2 (%3)</translation>
    </message>
</context>
</TS>
